#pragma once

#include <QElapsedTimer>
#include <QString>

#include <array>

// The simulator's one clock. It runs in four lanes that move together but
// may run at different speeds: the calendar (dates, card expiry, payment
// windows, check-in days; real speed by default) and preparation, queue
// turnover and billing (each at --time-scale by default). Pausing stops
// every lane; advancing moves every lane by the same simulated amount. QR,
// SMS, login activity and the invitation window stay on real time.
class SimClock {
public:
    enum class Lane { Calendar, Prepare, Queue, Billing };
    static constexpr int kLanes = 4;

    explicit SimClock(double timeScale = 1.0, qint64 startEpochMs = 0);

    qint64 nowMs(Lane lane) const; // simulated ms of that lane since start
    qint64 epochMs() const;        // the simulated wall clock
    double scale(Lane lane) const { return m_lanes[index(lane)].scale; }
    void setScale(Lane lane, double scale);
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    void advance(qint64 simulatedMs); // every lane jumps ahead
    // How far the calendar is ahead of the real clock (kept across restarts).
    qint64 calendarLeadMs() const;
    void setCalendarLeadMs(qint64 leadMs);

    static const char* laneName(Lane lane);
    // "yyyy-MM-dd HH:mm:ss" in local time, as the service writes times.
    static QString text(qint64 epochMs);

private:
    struct LaneState {
        double scale = 1.0;
        qint64 baseMs = 0; // lane time at the last checkpoint
    };
    static int index(Lane lane) { return int(lane); }
    qint64 sinceCheckpointMs() const;
    void checkpoint();

    QElapsedTimer m_real;
    qint64 m_checkpointRealMs = 0;
    qint64 m_startEpochMs = 0;
    bool m_paused = false;
    std::array<LaneState, kLanes> m_lanes;
};
