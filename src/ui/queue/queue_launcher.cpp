/*
 * Turns user records and reconnect clicks into launches. Both ways end in runLaunch(), which
 * checks the zone, takes a ticket from the launch schedule and hands a plan to FlowLaunch. An
 * automatic launch uses the record just judged, a reconnect the copy held by the judge.
 */
#include "ui/queue/queue_launcher.h"

#include "core/helpers/throttle.h"
#include "core/log/log.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "ui/flow/flow_launch.h"
#include "ui/home/frame_link.h"
#include "ui/home/launch_schedule.h"

#include <QJsonDocument>

namespace {

constexpr int connectingToastWidth = 240;

QString compact(const QJsonObject& record)
{
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

} // namespace

QueueLauncher::QueueLauncher(FrameLink* model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
}

bool QueueLauncher::launchPending() const
{
    return m_model && m_model->launches()->pending();
}

void QueueLauncher::toJudgeLaunchFn(const QJsonObject& record)
{
    const QueueLaunchJudge::Judgement judgement = m_judge.toJudgeLaunchFn(record);
    if (judgement.stateChanged)
        Log::info(judgement.stateChangeLogText(),
                  {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("USERSTATECHANGE"))});
    if (!judgement.launch)
        return;
    // The machine that just became ready is in the new record's zone.
    QJsonObject launchRecord = record;
    // Changes only a local copy. A zone text that is no number converts to 0, and runLaunch() then
    // stops.
    launchRecord.insert(RecordKey::zone_id, judgement.zone.toLongLong());
    runLaunch(launchRecord, LaunchTexts::automaticLaunchDelayMs, Mode::Automatic);
}

void QueueLauncher::launchAgain()
{
    // The throttled function may outlive the launcher, so it holds a guarded pointer. The record
    // is read when the function runs, not at the click.
    const QPointer<QueueLauncher> self(this);
    throttle(
        [self] {
            if (self)
                self->launchFn(LaunchTexts::relaunchDelayMs, Mode::Reconnect);
        },
        LaunchTexts::launchLockMs);
}

void QueueLauncher::launchFn(int delayMs, Mode mode)
{
    runLaunch(copy(), delayMs, mode);
}

void QueueLauncher::runLaunch(const QJsonObject& record, int delayMs, Mode mode)
{
    if (!m_model)
        return;
    const qint64 zoneId = readInt(record, RecordKey::zone_id, 0);
    // A missing zone reads as 0 and ends here with a log line, before a ticket is taken.
    if (zoneId <= 0) {
        Log::info(QStringLiteral("launchFn zone_id null ") + compact(record));
        return;
    }
    // Taken before the flow starts, so it stands for the schedule as it was then; droppedLog below
    // is the message for a flow that ended in between.
    const quint64 ticket = m_model->launches()->ticket();
    Log::info(LaunchTexts::queueLaunchLogText(mode, record),
              {.isFlowReport = true, .flowCode = codeEvent(LaunchTexts::queueLaunchReportName(mode))});
    FlowLaunch::Plan plan;
    plan.zoneId = zoneId;
    plan.delayMs = delayMs;
    plan.toastWidth = connectingToastWidth;
    plan.droppedLog = QStringLiteral("launchFn dropped: the flow ended meanwhile");
    plan.killReason = LaunchTexts::queueKillReason();
    FlowLaunch::startFlowThenLaunch(m_model, record.value(RecordKey::zone_id), ticket, plan);
}
