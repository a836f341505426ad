#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>

// The login QR code: fetches a code into the shared state and counts its
// lifetime down, marking the code invalid when it runs out. Only one
// countdown runs: a new code restarts it.
class LoginQrCode : public QObject {
    Q_OBJECT
public:
    explicit LoginQrCode(QObject* parent = nullptr);

    void setTickMs(int ms) { m_tickMs = ms; }

    // Fetches a new code without waiting for it.
    void fetch();
    // The login completed: the code no longer counts down.
    void stopCountdown();

private:
    QCoro::Task<void> fetchTask();
    void startCountdown(int seconds);
    void onTick();

    QTimer m_timer;
    int m_tickMs = 1000;
    int m_secondsLeft = 0;
};
