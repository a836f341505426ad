#pragma once

#include <QElapsedTimer>

// Simulated time: real time multiplied by the time scale, plus whatever the
// operator skipped ahead. Billing, queues and preparation read this clock.
class SimClock {
public:
    explicit SimClock(double scale = 1.0);

    double scale() const { return m_scale; }
    qint64 nowMs() const;                 // simulated milliseconds since start
    void advance(qint64 simulatedMs);     // jump ahead (operator and tests)
    qint64 realMsFor(qint64 simulatedMs) const;

private:
    double m_scale;
    QElapsedTimer m_started;
    qint64 m_skippedMs = 0;
};
