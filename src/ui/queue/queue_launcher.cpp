#include "ui/queue/queue_launcher.h"

#include "core/helpers/throttle.h"
#include "core/log/log.h"
#include "core/record/record_read.h"
#include "net/api/api_flow.h"
#include "ui/home/home_model.h"
#include "ui/home/launch_schedule.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/global_toast.h"

#include <QJsonDocument>

namespace {

constexpr int connectingToastWidth = 240;

QString compact(const QJsonObject& record)
{
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

} // namespace

QueueLauncher::QueueLauncher(HomeModel* model, QObject* parent)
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
    launchRecord.insert(QStringLiteral("zone_id"), judgement.zone.toLongLong());
    startLaunch(launchRecord, LaunchTexts::automaticLaunchDelayMs, Mode::Automatic);
}

void QueueLauncher::launchAgain()
{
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
    startLaunch(copy(), delayMs, mode);
}

void QueueLauncher::startLaunch(QJsonObject record, int delayMs, Mode mode)
{
    runFor(this, QStringLiteral("launchFn err launchFn "),
           [this, record, delayMs, mode](TaskLife life) { return runLaunch(life, record, delayMs, mode); });
}

QCoro::Task<void> QueueLauncher::runLaunch(TaskLife life, QJsonObject record, int delayMs, Mode mode)
{
    const QJsonValue zone = record.value(QStringLiteral("zone_id"));
    if (!m_model)
        co_return;
    const qint64 zoneId = readInt(record, QStringLiteral("zone_id"), 0);
    if (zoneId <= 0) {
        Log::info(QStringLiteral("launchFn zone_id null ") + compact(record));
        co_return;
    }
    const quint64 ticket = m_model->launches()->ticket();
    Log::info(LaunchTexts::queueLaunchLogText(mode, record),
              {.isFlowReport = true, .flowCode = codeEvent(LaunchTexts::queueLaunchReportName(mode))});
    const QJsonObject request{{QStringLiteral("zone_id"), zone}};
    const ApiReply<std::optional<QJsonObject>> answer = co_await api::toStartFlow(request);
    if (!life.alive())
        co_return;
    onStartFlowAnswer(answer.result.value_or(QJsonObject()), zoneId, delayMs, ticket);
}

void QueueLauncher::onStartFlowAnswer(const QJsonObject& body, qint64 zoneId, int delayMs, quint64 ticket)
{
    if (!m_model)
        return;
    LaunchSchedule* launches = m_model->launches();
    // The flow ended while start_flow was asked: that machine is not ours.
    if (!launches->isCurrent(ticket)) {
        Log::info(QStringLiteral("launchFn dropped: the flow ended meanwhile"));
        return;
    }
    if (!LaunchTexts::hasMachine(body)) {
        GlobalToast::showErrorToast(LaunchTexts::noMachineToast());
        return;
    }
    const HomeCallbacks& callbacks = m_model->callbacks();
    if (!launches->arm(ticket, zoneId, body, delayMs, callbacks.launchFlow))
        return;
    GlobalToast::showToast(LaunchTexts::connectingToast(), LaunchTexts::connectingToastMs / 1000, connectingToastWidth);
    if (delayMs > 0 && callbacks.killFlow)
        callbacks.killFlow(LaunchTexts::queueKillReason());
}
