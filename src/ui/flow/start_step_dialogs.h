#pragma once

#include <QPointer>

class FrameLink;
class QWidget;
struct StartStep;

// The steps of a start that only show something: the real-name popup and the
// no-zone, no-coin and held-elsewhere dialogs. The home card and the zone page
// share them; each runs its own apply, launch and wait steps.
namespace StartStepDialogs {

// Shows what `step` asks for over the window of `host`; false for a step the
// caller runs itself (apply, launch, wait, nothing).
bool show(const StartStep& step, QWidget* host, const QPointer<FrameLink>& frame, bool shopOffered);

} // namespace StartStepDialogs
