#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>

class Scenario;

// Machines and queues of every zone, lived in by simulated other users: they
// hold machines (`busy`) and wait in line (`waiting`). Every
// `turnover_seconds` of queue time one of them finishes, the first in line
// takes the machine and a newcomer joins the end of the line, so a full
// zone stays full and its line keeps its length, while a real user in the
// line moves up one place per turnover. A zone has either a free machine
// and nobody waiting, or no free machine and somebody waiting: a full zone
// is never listed as idle. Held users keep their place in line.
class ZoneRuntime {
public:
    static constexpr qint64 kMaxWaiting = 99999;

    void reset(const Scenario& scenario, qint64 nowQueueMs);

    bool exists(qint64 zoneId) const { return m_zones.contains(zoneId); }
    bool hasFreeMachine(qint64 zoneId) const;
    // Gives the user a machine, even beyond the zone's capacity (operator).
    void occupy(qint64 zoneId, qint64 uid);
    // Puts the user at the end of the line; returns real users who got a
    // machine at once (a line of held users only may have free machines).
    QList<qint64> enqueue(qint64 zoneId, qint64 uid);
    // Takes the user out of machines and line; returns real users who got
    // the freed machine.
    QList<qint64> leave(qint64 zoneId, qint64 uid);
    qint64 queueLength(qint64 zoneId) const;          // everyone waiting
    qint64 position(qint64 zoneId, qint64 uid) const; // 1-based, 0 when not in line
    // Releasing a held user returns real users who got a machine at once.
    QList<qint64> setHeld(qint64 uid, bool held);
    // Runs the turnovers up to now; returns real users who got a machine
    // and, in *promotedAt, the queue time each got it at.
    QList<qint64> tick(qint64 nowQueueMs, QHash<qint64, qint64>* promotedAt = nullptr);
    // Operator: any of machines, busy, waiting (placed ahead of real users),
    // turnover_seconds, no_dial_points. Returns an error text and changes
    // nothing on input the zone cannot be in; *promoted gets real users who
    // got a machine.
    QString configure(qint64 zoneId, const QJsonObject& args, QList<qint64>* promoted);
    bool dialPointsHidden(qint64 zoneId) const;
    QJsonObject describe(qint64 zoneId) const;

private:
    struct Slot {
        qint64 simAhead = 0; // simulated users directly ahead of this real user
        qint64 uid = 0;
    };
    struct Zone {
        int capacity = 4;
        int others = 0;     // machines held by simulated users
        qint64 simTail = 0; // simulated users behind the last real user
        qint64 turnoverMs = 120000;
        qint64 nextTurnoverMs = 0;
        bool noDialPoints = false;
        QList<qint64> inUse; // real users holding a machine
        QList<Slot> line;    // real users waiting, in order
        int freeMachines() const { return capacity - others - int(inUse.size()); }
        qint64 waitingOthers() const;
        qint64 length() const { return waitingOthers() + line.size(); }
    };
    qint64 promoteOne(Zone& z, bool* taken);
    QList<qint64> fillFreeMachines(Zone& z);
    qint64 turnover(Zone& z);
    static QString problemOf(const Zone& z);

    QHash<qint64, Zone> m_zones;
    QSet<qint64> m_held;
};
