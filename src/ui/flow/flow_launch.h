#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

class FrameLink;

// The streaming client's start once start_flow has answered, shared by the
// home card and the queue panel: the answer must name a machine and the flow
// must still stand (the ticket), then the delayed start is armed, "connecting"
// is shown and the running client is killed so the new one takes its place.
namespace FlowLaunch {

struct Plan {
    qint64 zoneId = 0;
    int delayMs = 0;
    int toastWidth = 0;
    // Logged when the flow ended while start_flow was asked.
    QString droppedLog;
    // Logged when the delayed start fires; empty logs nothing.
    QString launchLog;
    // Given to the kill of the running client; there is none without a delay.
    QString killReason;
};

// Asks start_flow for `zone` and starts the client for the answer. `ticket`
// was taken from the frame's launch schedule before the request. Goes on
// while the frame lives, whoever asked: the kill may already have happened.
QCoro::Task<void> startFlowThenLaunch(QPointer<FrameLink> frame, QJsonValue zone, quint64 ticket, Plan plan);

} // namespace FlowLaunch
