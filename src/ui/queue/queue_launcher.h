#pragma once

#include "core/flow/launch_texts.h"
#include "core/flow/queue_launch_judge.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class HomeModel;
class QTimer;

// The queue panel's launches. It compares every new user record with the
// previous one and starts the streaming client by itself when the machine
// has just become ready; the panel's "重新连接" relaunches through the shared
// throttle. At most one start is pending: a new launch cancels the pending one.
class QueueLauncher : public QObject {
    Q_OBJECT
public:
    using Mode = LaunchTexts::QueueLaunchMode;

    QueueLauncher(HomeModel* model, QObject* parent);

    // Every new record: logs a state change and launches at once on the
    // transition into a ready state; then the record becomes the copy.
    void toJudgeLaunchFn(const QJsonObject& record);
    // start_flow for the copy's zone, then the streaming client `delayMs`
    // later; a reconnect (delay above 0) kills the running one first.
    void launchFn(int delayMs, Mode mode);
    // "重新连接": a reconnect through the shared throttle.
    void launchAgain();

    const QJsonObject& copy() const { return m_judge.copy(); }
    bool launchPending() const;

private:
    static QCoro::Task<void> runLaunch(QPointer<QueueLauncher> self, QJsonObject copy, int delayMs, Mode mode);
    void onStartFlowAnswer(const QJsonObject& body, int delayMs);
    void launchNow();

    QPointer<HomeModel> m_model;
    QueueLaunchJudge m_judge;
    QTimer* m_launchTimer = nullptr;
    QJsonObject m_pendingBody;
};
