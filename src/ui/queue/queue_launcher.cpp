#include "ui/queue/queue_launcher.h"

#include "core/helpers/throttle.h"
#include "core/log/log.h"
#include "core/record/record_read.h"
#include "net/api/api_flow.h"
#include "ui/home/home_model.h"
#include "ui/widgets/global_toast.h"

#include <QJsonDocument>
#include <QTimer>

#include <exception>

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
    , m_launchTimer(new QTimer(this))
{
    m_launchTimer->setSingleShot(true);
    connect(m_launchTimer, &QTimer::timeout, this, &QueueLauncher::launchNow);
}

bool QueueLauncher::launchPending() const
{
    return m_launchTimer->isActive();
}

void QueueLauncher::toJudgeLaunchFn(const QJsonObject& record)
{
    // The launch reads the record it was judged against: it starts before
    // the new record becomes the copy.
    const QJsonObject previous = m_judge.copy();
    const QueueLaunchJudge::Judgement judgement = m_judge.toJudgeLaunchFn(record);
    if (judgement.stateChanged)
        Log::info(judgement.stateChangeLogText(),
                  {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("USERSTATECHANGE"))});
    if (judgement.launch)
        runLaunch(QPointer<QueueLauncher>(this), previous, LaunchTexts::automaticLaunchDelayMs, Mode::Automatic);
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
    runLaunch(QPointer<QueueLauncher>(this), copy(), delayMs, mode);
}

QCoro::Task<void> QueueLauncher::runLaunch(QPointer<QueueLauncher> self, QJsonObject copy, int delayMs, Mode mode)
{
    try {
        const QJsonValue zone = copy.value(QStringLiteral("zone_id"));
        if (readText(copy, QStringLiteral("zone_id")).isEmpty()) {
            Log::info(QStringLiteral("launchFn zone_id null ") + compact(copy));
            co_return;
        }
        Log::info(LaunchTexts::queueLaunchLogText(mode, copy),
                  {.isFlowReport = true, .flowCode = codeEvent(LaunchTexts::queueLaunchReportName(mode))});
        const QJsonObject request{{QStringLiteral("zone_id"), zone}};
        const ApiReply<std::optional<QJsonObject>> answer = co_await api::toStartFlow(request);
        if (!self)
            co_return;
        self->onStartFlowAnswer(answer.result.value_or(QJsonObject()), delayMs);
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("launchFn err launchFn ") + QString::fromUtf8(error.what()));
    } catch (...) {
        Log::error(QStringLiteral("launchFn err launchFn unknown"));
    }
}

void QueueLauncher::onStartFlowAnswer(const QJsonObject& body, int delayMs)
{
    if (!LaunchTexts::hasMachine(body)) {
        GlobalToast::showErrorToast(LaunchTexts::noMachineToast());
        return;
    }
    GlobalToast::showToast(LaunchTexts::connectingToast(), LaunchTexts::connectingToastMs / 1000, connectingToastWidth);
    m_launchTimer->stop();
    if (delayMs > 0 && m_model && m_model->callbacks().killFlow)
        m_model->callbacks().killFlow(LaunchTexts::queueKillReason());
    m_pendingBody = body;
    m_launchTimer->start(delayMs);
}

void QueueLauncher::launchNow()
{
    const QJsonObject body = std::exchange(m_pendingBody, QJsonObject());
    if (m_model && m_model->callbacks().launchFlow)
        m_model->callbacks().launchFlow(body);
}
