/*
 * Records the integer codes of one bus topic in order of arrival, each with the milliseconds since
 * construction. The handler stores an event before it emits published(), so the recount in
 * waitFor() already includes the event that woke it.
 */
#include "bus_recorder.h"

#include "core/state/event_bus.h"

#include <QTestEventLoop>

BusRecorder::BusRecorder()
{
    m_clock.start();
    // One handler per name: each recorder takes over the test's name.
    EventBus::instance().subscribe(QStringLiteral("stream-tests"), [this](const QString& topic, const QVariant& data) {
        if (!m_listening || topic != QLatin1String("FMMsg"))
            return;
        m_events.append({m_clock.elapsed(), data.toInt()});
        Q_EMIT published();
    });
}

BusRecorder::~BusRecorder()
{
    m_listening = false;
    // The handler captures this, so an empty one replaces it before the object is gone.
    EventBus::instance().subscribe(QStringLiteral("stream-tests"), [](const QString&, const QVariant&) {});
}

QList<qint64> BusRecorder::timesOf(int code) const
{
    QList<qint64> times;
    for (const Event& event : m_events) {
        if (event.code == code)
            times << event.ms;
    }
    return times;
}

bool BusRecorder::waitFor(int code, int wanted, int timeoutMs)
{
    if (count(code) >= wanted)
        return true;
    QTestEventLoop loop;
    connect(this, &BusRecorder::published, &loop, [&] {
        if (count(code) >= wanted)
            loop.exitLoop();
    });
    loop.enterLoopMSecs(timeoutMs);
    return count(code) >= wanted;
}
