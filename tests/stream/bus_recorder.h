#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>

// Records the codes published under "FMMsg", each with its time.
class BusRecorder : public QObject {
    Q_OBJECT
public:
    struct Event {
        qint64 ms;
        int code;
    };

    BusRecorder();
    ~BusRecorder() override;

    QList<Event> events() const { return m_events; }
    QList<qint64> timesOf(int code) const;
    int count(int code) const { return int(timesOf(code).size()); }
    qint64 now() const { return m_clock.elapsed(); }

    // Runs the event loop (a real one: QTRY_* would sleep in between) until
    // `count` events of `code` are in, or `timeoutMs` passed.
    bool waitFor(int code, int count, int timeoutMs);

Q_SIGNALS:
    void published();

private:
    QElapsedTimer m_clock;
    QList<Event> m_events;
    bool m_listening = true;
};
