/*
 * Turns an end dialog's texts into LogoutDialogInputs and opens a LogoutDialog wired to the frame
 * through three callbacks. Each callback keeps a QPointer and tests it when it runs, since the
 * frame may be destroyed while the dialog or its request is pending.
 */
#include "ui/flow/end_flow_opener.h"

#include "core/flow/flow_dialog_texts.h"
#include "ui/home/frame_link.h"

namespace {

QString releasedReason(LogoutDialogVariant variant)
{
    return variant == LogoutDialogVariant::Home ? QStringLiteral("released at homepage")
                                                : QStringLiteral("released at queuepage");
}

} // namespace

namespace EndFlowOpener {

LogoutDialog* open(QWidget* host, LogoutDialogVariant variant, const FlowDialogTexts::EndFlowDialog& texts,
                   const QPointer<FrameLink>& frame, std::function<void(const QJsonValue&)> alsoOnReleased)
{
    LogoutDialogInputs inputs;
    // A zone text that does not parse as a number becomes 0.
    inputs.zoneId = texts.zone.toLongLong();
    inputs.message = texts.text;
    inputs.title = texts.title;
    inputs.logText = texts.logText;
    inputs.onReleased = [frame, variant, also = std::move(alsoOnReleased)](const QJsonValue& resState) {
        if (also)
            also(resState);
        if (!frame)
            return;
        // Ends the flow on the frame before asking for the user record, so the fresh record meets
        // a frame already told of the release.
        frame->flowEnded(releasedReason(variant));
        frame->toMethod(MethodName::getUserInfo, QJsonObject());
    };
    const auto openShared = [frame](SharedDialog kind, DialogFrame* dialog) {
        if (frame)
            frame->openSharedDialog(kind, dialog);
    };
    const auto killFlow = [frame](const QString& reason) {
        if (frame)
            frame->killFlow(reason);
    };
    return LogoutDialog::open(host, variant, std::move(inputs), openShared, killFlow);
}

} // namespace EndFlowOpener
