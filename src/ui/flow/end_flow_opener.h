#pragma once

#include "ui/flow/logout_dialog.h"

#include <QPointer>

#include <functional>

class FrameLink;
namespace FlowDialogTexts {
struct EndFlowDialog;
}

// The end dialog as the home card and the queue panel open it: its texts
// from the record, and after a release the frame learns that the flow ended
// (no pending start may follow) and asks for the record again.
namespace EndFlowOpener {

// `alsoOnReleased` runs first with the state the release answered.
LogoutDialog* open(QWidget* host, LogoutDialogVariant variant, const FlowDialogTexts::EndFlowDialog& texts,
                   const QPointer<FrameLink>& frame, std::function<void(const QJsonValue&)> alsoOnReleased = {});

} // namespace EndFlowOpener
