/*
 * Loops over end_flow until the release answers, the user declines a retry, or the host widget is
 * gone. Each failed round is logged before the user is asked, and the same request is sent again
 * on a retry.
 */
#include "ui/flow/held_machine_end.h"

#include "core/log/log.h"
#include "core/record/record_keys.h"
#include "net/api/api_flow.h"
#include "ui/flow/end_failed_dialog.h"
#include "ui/widgets/global_toast.h"

#include <QJsonObject>

namespace HeldMachineEnd {

QCoro::Task<bool> endOrAsk(QPointer<QWidget> host, qint64 zoneId, FlowDialogTexts::EndFailedPurpose purpose)
{
    const QJsonObject request{{RecordKey::zone_id, zoneId}};
    for (;;) {
        const std::optional<QJsonObject> answer = co_await api::toEndFlow(request);
        if (api::releasedState(answer))
            co_return true;
        Log::error(QStringLiteral("endFlow err no state for zone_id=") + QString::number(zoneId));
        // A refusal or a lost answer has had the request layer's toast already.
        if (answer)
            GlobalToast::showErrorToast(FlowDialogTexts::releaseFailedToast());
        // The host may have been destroyed during the wait. With no window left to ask over, the
        // result is false, the same as when the user goes on.
        if (!host)
            co_return false;
        const bool retry = co_await EndFailedDialog::askRetry(host, purpose);
        if (!retry) {
            Log::error(QStringLiteral("endFlow err user went on with zone_id=") + QString::number(zoneId)
                       + QStringLiteral(" possibly still held"));
            co_return false;
        }
    }
}

} // namespace HeldMachineEnd
