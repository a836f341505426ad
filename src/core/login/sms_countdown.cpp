/*
 * Runs the resend wait as two states, idle and counting: begin starts the count, tick lowers the
 * seconds, and finish goes back to idle. Each of the three sets its fields before it emits
 * changed(), so a connected slot reads the new label and seconds.
 */
#include "core/login/sms_countdown.h"

SmsCountdown::SmsCountdown(QObject* parent)
    : QObject(parent)
    , m_timer(this)
    , m_label(idleLabel())
{
    m_timer.setInterval(defaultTickMs);
    connect(&m_timer, &QTimer::timeout, this, &SmsCountdown::tick);
}

QString SmsCountdown::idleLabel()
{
    return QStringLiteral("发送验证码");
}

void SmsCountdown::setTickInterval(int milliseconds)
{
    m_timer.setInterval(milliseconds);
}

void SmsCountdown::begin()
{
    m_counting = true;
    m_secondsLeft = startSeconds;
    m_label = QString::number(m_secondsLeft) + QLatin1Char('s');
    Q_EMIT changed();
    codeCountDown();
}

void SmsCountdown::codeCountDown()
{
    // A second begin during a running count starts a fresh interval, so "60s" is shown for a full
    // tick.
    m_timer.stop();
    m_timer.start();
}

void SmsCountdown::tick()
{
    // At "1s" the next tick ends the wait: 60 ticks after the send.
    if (m_secondsLeft < 2) {
        finish();
        return;
    }
    --m_secondsLeft;
    m_label = QString::number(m_secondsLeft) + QLatin1Char('s');
    Q_EMIT changed();
}

void SmsCountdown::finish()
{
    m_timer.stop();
    m_counting = false;
    m_secondsLeft = startSeconds;
    m_label = idleLabel();
    Q_EMIT changed();
}
