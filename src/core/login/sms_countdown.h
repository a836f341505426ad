#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// The resend wait of an SMS code: after a successful send the label reads
// "60s" and counts down once per tick to "1s", then returns to "发送验证码".
// Each form owns one; the timer is a child, so it ends with its owner.
class SmsCountdown : public QObject {
    Q_OBJECT
public:
    static constexpr int startSeconds = 60;
    static constexpr int defaultTickMs = 1000;

    explicit SmsCountdown(QObject* parent = nullptr);

    static QString idleLabel();

    // Tests use a short tick; the behaviour is counted in ticks.
    void setTickInterval(int milliseconds);
    int tickInterval() const { return m_timer.interval(); }

    bool counting() const { return m_counting; }
    QString label() const { return m_label; }
    int secondsLeft() const { return m_secondsLeft; }

    // A code was sent: show the full wait and start counting.
    void begin();
    // Restarts the periodic tick, cancelling a running one.
    void codeCountDown();

Q_SIGNALS:
    void changed();

private:
    void tick();
    void finish();

    QTimer m_timer;
    bool m_counting = false;
    int m_secondsLeft = startSeconds;
    QString m_label;
};
