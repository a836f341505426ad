/*
 * Takes the gap between two turns of a one-millisecond timer, less the millisecond it was due, as
 * the time the event loop was held.
 */
#include "stall_watch.h"

namespace {

constexpr qint64 turnNs = 1'000'000;

} // namespace

StallWatch::StallWatch(QObject* parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &StallWatch::onTurn);
}

void StallWatch::start()
{
    m_longestNs = 0;
    m_overCount = 0;
    m_clock.start();
    m_lastNs = 0;
    m_timer.start();
}

void StallWatch::stop()
{
    m_timer.stop();
}

void StallWatch::onTurn()
{
    const qint64 now = m_clock.nsecsElapsed();
    // A turn 21 ms after the last gives 20 ms, over the 16 ms limit.
    const qint64 held = now - m_lastNs - turnNs;
    m_lastNs = now;
    if (held > m_longestNs)
        m_longestNs = held;
    if (held > qint64(overMs) * 1'000'000)
        ++m_overCount;
    Q_EMIT turned();
}
