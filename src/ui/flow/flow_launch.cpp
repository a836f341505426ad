/*
 * Asks start_flow for a machine and, if the answer is still wanted, arms the client's start. The
 * ticket ties the answer to the flow that asked for it, so it is checked before the body is looked
 * at.
 */
#include "ui/flow/flow_launch.h"

#include "core/flow/launch_texts.h"
#include "core/log/log.h"
#include "core/record/record_keys.h"
#include "net/api/api_flow.h"
#include "ui/home/frame_link.h"
#include "ui/home/launch_schedule.h"
#include "ui/widgets/global_toast.h"

namespace {

// The part after the answer.
void launchFor(FrameLink& frame, const QJsonObject& body, quint64 ticket, const FlowLaunch::Plan& plan)
{
    LaunchSchedule* launches = frame.launches();
    // The flow ended while start_flow was asked: that machine is not ours.
    if (!launches->isCurrent(ticket)) {
        Log::info(plan.droppedLog);
        return;
    }
    if (!LaunchTexts::hasMachine(body)) {
        GlobalToast::showErrorToast(LaunchTexts::noMachineToast());
        return;
    }
    const QPointer<FrameLink> alive(&frame);
    // May fire after the delay, so it owns copies and a guarded pointer instead of references to
    // the frame or the plan.
    const auto launch = [alive, launchLog = plan.launchLog](const QJsonObject& startFlowBody) {
        if (!launchLog.isEmpty())
            Log::info(launchLog);
        if (alive)
            alive->launchFlow(startFlowBody);
    };
    // When arm refuses, neither the toast nor the kill follows.
    if (!launches->arm(ticket, plan.zoneId, body, plan.delayMs, launch))
        return;
    GlobalToast::showToast(LaunchTexts::connectingToast(), LaunchTexts::connectingToastMs / 1000, plan.toastWidth);
    // With delayMs 0 the running client is not killed here.
    if (plan.delayMs > 0)
        frame.killFlow(plan.killReason);
}

} // namespace

namespace FlowLaunch {

QCoro::Task<void> startFlowThenLaunch(QPointer<FrameLink> frame, QJsonValue zone, quint64 ticket, Plan plan)
{
    const QJsonObject request{{RecordKey::zone_id, zone}};
    const ApiReply<std::optional<QJsonObject>> reply = co_await api::toStartFlow(request);
    // The frame is gone (logged out): nobody is there to connect.
    if (!frame)
        co_return;
    // A reply without a result becomes an empty object and passes through the same checks.
    launchFor(*frame, reply.result.value_or(QJsonObject()), ticket, plan);
}

} // namespace FlowLaunch
