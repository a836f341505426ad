#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>

class Scenario;

// Machines and queues of every zone. Simulated other users hold machines
// (`busy`) and wait ahead in the queue (`waiting`); every `turnover_seconds`
// of simulated time one machine changes hands, so queue positions move.
class ZoneRuntime {
public:
    void reset(const Scenario &scenario, qint64 nowSimMs);

    bool exists(qint64 zoneId) const { return m_zones.contains(zoneId); }
    bool hasFreeMachine(qint64 zoneId) const;
    void occupy(qint64 zoneId, qint64 uid);
    void enqueue(qint64 zoneId, qint64 uid);
    // Takes the user out of machines and queues; returns the user promoted
    // to the freed machine, if any.
    qint64 leave(qint64 zoneId, qint64 uid);
    int queueLength(qint64 zoneId) const;
    int position(qint64 zoneId, qint64 uid) const;   // 1-based, 0 when not queued
    // Advances turnovers up to now; returns users who got a machine.
    QList<qint64> tick(qint64 nowSimMs);
    QJsonObject describe(qint64 zoneId) const;

private:
    struct Zone {
        int capacity = 4;
        int others = 0;          // machines held by simulated users
        int waiting = 0;         // simulated users queued ahead
        qint64 turnoverMs = 120000;
        qint64 nextTurnoverMs = 0;
        QList<qint64> inUse;     // real users holding a machine
        QList<qint64> queue;     // real users waiting, in order
    };
    qint64 promote(Zone &z);
    QHash<qint64, Zone> m_zones;
};
