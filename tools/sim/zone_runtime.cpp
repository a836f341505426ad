#include "zone_runtime.h"

#include "scenario.h"

#include <QJsonArray>

void ZoneRuntime::reset(const Scenario &scenario, qint64 nowSimMs)
{
    m_zones.clear();
    for (const auto &v : scenario.zones()) {
        const QJsonObject o = v.toObject();
        Zone z;
        z.capacity = qMax(1, o.value(QStringLiteral("machines")).toInt(4));
        z.others = qBound(0, o.value(QStringLiteral("busy")).toInt(0), z.capacity);
        z.waiting = qMax(0, o.value(QStringLiteral("waiting")).toInt(0));
        z.turnoverMs = qMax<qint64>(1000, o.value(QStringLiteral("turnover_seconds")).toInteger(120) * 1000);
        z.nextTurnoverMs = nowSimMs + z.turnoverMs;
        m_zones.insert(o.value(QStringLiteral("zone_id")).toInteger(), z);
    }
}

bool ZoneRuntime::hasFreeMachine(qint64 zoneId) const
{
    const auto it = m_zones.constFind(zoneId);
    return it != m_zones.cend() && it->waiting == 0 && it->queue.isEmpty()
           && it->others + it->inUse.size() < it->capacity;
}

void ZoneRuntime::occupy(qint64 zoneId, qint64 uid)
{
    auto it = m_zones.find(zoneId);
    if (it != m_zones.end() && !it->inUse.contains(uid))
        it->inUse.append(uid);
}

void ZoneRuntime::enqueue(qint64 zoneId, qint64 uid)
{
    auto it = m_zones.find(zoneId);
    if (it != m_zones.end() && !it->queue.contains(uid))
        it->queue.append(uid);
}

qint64 ZoneRuntime::promote(Zone &z)
{
    if (z.others + z.inUse.size() >= z.capacity)
        return 0;
    if (z.waiting > 0) {
        --z.waiting;
        ++z.others;
        return 0;
    }
    if (z.queue.isEmpty())
        return 0;
    const qint64 uid = z.queue.takeFirst();
    z.inUse.append(uid);
    return uid;
}

qint64 ZoneRuntime::leave(qint64 zoneId, qint64 uid)
{
    auto it = m_zones.find(zoneId);
    if (it == m_zones.end())
        return 0;
    it->queue.removeAll(uid);
    return it->inUse.removeAll(uid) > 0 ? promote(*it) : 0;
}

int ZoneRuntime::queueLength(qint64 zoneId) const
{
    const auto it = m_zones.constFind(zoneId);
    return it == m_zones.cend() ? 0 : it->waiting + int(it->queue.size());
}

int ZoneRuntime::position(qint64 zoneId, qint64 uid) const
{
    const auto it = m_zones.constFind(zoneId);
    if (it == m_zones.cend())
        return 0;
    const qsizetype i = it->queue.indexOf(uid);
    return i < 0 ? 0 : it->waiting + int(i) + 1;
}

QList<qint64> ZoneRuntime::tick(qint64 nowSimMs)
{
    QList<qint64> promoted;
    for (auto &z : m_zones) {
        while (nowSimMs >= z.nextTurnoverMs) {
            z.nextTurnoverMs += z.turnoverMs;
            // One simulated user finishes; a waiting one (simulated or real)
            // takes the machine. With nobody waiting, a newcomer takes it.
            if (z.waiting == 0 && z.queue.isEmpty())
                continue;
            if (z.others > 0)
                --z.others;
            if (const qint64 uid = promote(z))
                promoted.append(uid);
        }
    }
    return promoted;
}

QJsonObject ZoneRuntime::describe(qint64 zoneId) const
{
    const auto it = m_zones.constFind(zoneId);
    if (it == m_zones.cend())
        return {};
    QJsonArray inUse, queue;
    for (const qint64 u : it->inUse) inUse.append(u);
    for (const qint64 u : it->queue) queue.append(u);
    return QJsonObject{{QStringLiteral("machines"), it->capacity}, {QStringLiteral("busy_others"), it->others},
                       {QStringLiteral("waiting_others"), it->waiting}, {QStringLiteral("in_use"), inUse},
                       {QStringLiteral("queue"), queue}};
}
