#pragma once

#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

// The QR login's timers and requests: fetches a login code into the shared
// state and counts its lifetime down, marking the code invalid when it runs
// out, and polls for the code's scan. Only one countdown and one poll run:
// starting one cancels its predecessor. What a poll answer means is the
// root controller's to decide.
class QrLogin : public QObject {
    Q_OBJECT
public:
    explicit QrLogin(QObject* parent = nullptr);

    void setIntervals(int tickMs, int pollMs);

    // Fetches a new code without waiting for it.
    void fetchCode();
    void startPoll();
    // The login completed: the code no longer counts down and nobody polls.
    void stop();

Q_SIGNALS:
    // An answer of the scan check (an empty map when it failed).
    void pollAnswered(const QJsonObject& answer);

private:
    QCoro::Task<void> fetchTask(TaskLife life);
    QCoro::Task<void> pollTask(TaskLife life);
    void startCountdown(int seconds);
    void onTick();

    QTimer m_countdown;
    QTimer m_poll;
    // Each start and stop of the poll begins a new round; an answer to a
    // check of an earlier round belongs to a login that completed or was
    // left since, and must not log anybody in.
    quint64 m_pollRound = 0;
    int m_tickMs = 1000;
    int m_pollMs = 2000;
    int m_secondsLeft = 0;
};
