#pragma once

#include "core/flow/launch_texts.h"
#include "core/flow/queue_launch_judge.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class HomeModel;

// The queue panel's launches. It compares every new user record with the
// previous one and starts the streaming client by itself when the machine
// has just become ready; the panel's "重新连接" relaunches through the shared
// throttle. The start waits in the main frame's launch schedule: at most one
// is pending, and the end of the flow cancels it.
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
    // `record` names the zone to launch for.
    void startLaunch(QJsonObject record, int delayMs, Mode mode);
    QCoro::Task<void> runLaunch(TaskLife life, QJsonObject record, int delayMs, Mode mode);
    void onStartFlowAnswer(const QJsonObject& body, qint64 zoneId, int delayMs, quint64 ticket);

    QPointer<HomeModel> m_model;
    QueueLaunchJudge m_judge;
};
