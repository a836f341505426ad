#include "sim_clock.h"

#include <cmath>

SimClock::SimClock(double scale)
    : m_scale(scale)
{
    m_started.start();
}

qint64 SimClock::nowMs() const
{
    return qint64(std::llround(double(m_started.elapsed()) * m_scale)) + m_skippedMs;
}

void SimClock::advance(qint64 simulatedMs)
{
    if (simulatedMs > 0)
        m_skippedMs += simulatedMs;
}

qint64 SimClock::realMsFor(qint64 simulatedMs) const
{
    return qMax<qint64>(1, qint64(std::llround(double(simulatedMs) / m_scale)));
}
