/*
 * Derives every lane's time from one monotonic timer: the lane's base plus the real time since the
 * last checkpoint, multiplied by its scale. Changes of speed and pauses first fold the elapsed
 * time into the bases. The wall clock is the calendar lane added to a start epoch.
 */
#include "sim_clock.h"

#include <QDateTime>

#include <cmath>

SimClock::SimClock(double timeScale, qint64 startEpochMs)
    : m_startEpochMs(startEpochMs > 0 ? startEpochMs : QDateTime::currentMSecsSinceEpoch())
{
    m_real.start();
    for (int i = 0; i < kLanes; ++i)
        m_lanes[i].scale = i == index(Lane::Calendar) ? 1.0 : timeScale;
}

qint64 SimClock::sinceCheckpointMs() const
{
    return m_paused ? 0 : m_real.elapsed() - m_checkpointRealMs;
}

qint64 SimClock::nowMs(Lane lane) const
{
    const LaneState& l = m_lanes[index(lane)];
    // With base 1000, scale 60 and 500 real ms since the checkpoint, the lane reads 31000.
    return l.baseMs + qint64(std::llround(double(sinceCheckpointMs()) * l.scale));
}

qint64 SimClock::epochMs() const
{
    return m_startEpochMs + nowMs(Lane::Calendar);
}

// Folds the running time into every lane, so a change of speed or a pause
// only affects what comes after it.
void SimClock::checkpoint()
{
    // One reading serves all lanes and the new mark, so no time is lost between them.
    const qint64 real = m_real.elapsed();
    const qint64 since = m_paused ? 0 : real - m_checkpointRealMs;
    for (auto& l : m_lanes)
        l.baseMs += qint64(std::llround(double(since) * l.scale));
    m_checkpointRealMs = real;
}

void SimClock::setScale(Lane lane, double scale)
{
    if (scale <= 0)
        return;
    checkpoint();
    m_lanes[index(lane)].scale = scale;
}

void SimClock::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    // Must run before the flag flips. On pausing it banks the time run so far; on resuming it adds
    // nothing but moves the mark, which leaves the paused time out.
    checkpoint();
    m_paused = paused;
}

void SimClock::advance(qint64 simulatedMs)
{
    if (simulatedMs <= 0)
        return;
    // The jump is in simulated time, so scales don't apply, and it works while paused.
    for (auto& l : m_lanes)
        l.baseMs += simulatedMs;
}

qint64 SimClock::calendarLeadMs() const
{
    return epochMs() - QDateTime::currentMSecsSinceEpoch();
}

void SimClock::setCalendarLeadMs(qint64 leadMs)
{
    checkpoint();
    // After the checkpoint the calendar lane equals its base, so subtracting that makes epochMs()
    // come out at real time plus the lead.
    m_startEpochMs = QDateTime::currentMSecsSinceEpoch() + leadMs - m_lanes[index(Lane::Calendar)].baseMs;
}

const char* SimClock::laneName(Lane lane)
{
    switch (lane) {
    case Lane::Calendar:
        return "calendar";
    case Lane::Prepare:
        return "prepare";
    case Lane::Queue:
        return "queue";
    case Lane::Billing:
        return "billing";
    }
    return "";
}

QString SimClock::text(qint64 epochMs)
{
    return QDateTime::fromMSecsSinceEpoch(epochMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
