/*
 * Keeps each zone as counts of simulated users plus short lists of real ones, so a line of
 * thousands costs one Slot per real user. reset fills the table that the other calls look zones up
 * in. The calls that change a zone end in fillFreeMachines, which repeats promoteOne until no
 * machine is free or nobody may move; tick goes through turnover instead, which frees a machine
 * and hands it on. The times given to reset and tick must come from one clock, since
 * nextTurnoverMs is set from the first and compared with the second.
 */
#include "zone_runtime.h"

#include "scenario.h"

#include <QJsonArray>

qint64 ZoneRuntime::Zone::waitingOthers() const
{
    // Simulated users are stored as gaps between real ones: slots with simAhead 3 and 2 and a
    // simTail of 4 make 9, and length() adds the two real users for 11.
    qint64 n = simTail;
    for (const Slot& s : line)
        n += s.simAhead;
    return n;
}

void ZoneRuntime::reset(const Scenario& scenario, qint64 nowQueueMs)
{
    m_zones.clear();
    // Holds go with the zones, so a user held under the previous scenario starts unheld.
    m_held.clear();
    for (const auto& v : scenario.zones()) {
        const QJsonObject o = v.toObject();
        Zone z;
        // Scenario values are clamped, where configure refuses them. Capacity comes first because
        // it bounds others: machines 0 with busy 3 ends as capacity 1 and others 1.
        z.capacity = qMax(1, o.value(QStringLiteral("machines")).toInt(4));
        z.others = qBound(0, o.value(QStringLiteral("busy")).toInt(0), z.capacity);
        z.simTail = qBound<qint64>(0, o.value(QStringLiteral("waiting")).toInteger(0), kMaxWaiting);
        // The floor of one second keeps turnoverMs above zero; tick divides by it and advances its
        // loop by it.
        z.turnoverMs = qMax<qint64>(1000, o.value(QStringLiteral("turnover_seconds")).toInteger(120) * 1000);
        z.nextTurnoverMs = nowQueueMs + z.turnoverMs;
        z.noDialPoints = o.value(QStringLiteral("no_dial_points")).toBool();
        // A repeated zone_id replaces the earlier entry.
        m_zones.insert(o.value(QStringLiteral("zone_id")).toInteger(), z);
    }
}

bool ZoneRuntime::hasFreeMachine(qint64 zoneId) const
{
    const auto it = m_zones.constFind(zoneId);
    // A free machine alone is not enough: one that stays free behind held users does not count
    // while anybody is in line.
    return it != m_zones.cend() && it->length() == 0 && it->freeMachines() > 0;
}

// Hands one machine to the first in line who may take it. Returns the real
// user who got it (0 for a simulated one).
qint64 ZoneRuntime::promoteOne(Zone& z, bool* taken)
{
    *taken = true;
    // Everyone up to the last held user stands still: a held place in line
    // keeps its number.
    qsizetype first = 0;
    // The scan runs to the end because the last held user decides. In a line of A, held B and C,
    // first becomes 2, so only C and the simulated users directly ahead of C can move.
    for (qsizetype i = 0; i < z.line.size(); ++i)
        if (m_held.contains(z.line.at(i).uid))
            first = i + 1;
    // Each path through the body returns, so only the slot at first is served: its simulated users
    // one call at a time, then its real user.
    for (qsizetype i = first; i < z.line.size(); ++i) {
        Slot& s = z.line[i];
        if (s.simAhead > 0) {
            --s.simAhead;
            ++z.others;
            return 0;
        }
        const qint64 uid = s.uid;
        z.line.removeAt(i);
        z.inUse.append(uid);
        return uid;
    }
    // Reached when no real user stands behind the last held one; the simulated tail may then pass
    // the held users.
    if (z.simTail > 0) {
        --z.simTail;
        ++z.others;
        return 0;
    }
    *taken = false;
    return 0;
}

QList<qint64> ZoneRuntime::fillFreeMachines(Zone& z)
{
    QList<qint64> promoted;
    bool taken = true;
    // A uid of 0 only means a simulated user moved, so taken, not the uid, ends the loop. A zone
    // filled beyond its capacity has a negative count and skips it.
    while (z.freeMachines() > 0 && taken) {
        if (const qint64 uid = promoteOne(z, &taken))
            promoted.append(uid);
    }
    // Demand never dries up: a full zone with an empty line gets a newcomer.
    if (z.freeMachines() <= 0 && z.length() == 0)
        z.simTail = 1;
    return promoted;
}

// One simulated user finishes; returns the real user who got the machine.
qint64 ZoneRuntime::turnover(Zone& z)
{
    if (z.others == 0)
        return 0; // only simulated users finish on their own
    --z.others;
    bool taken = false;
    // With 4 machines, others 4 and a first slot with simAhead 2, others drops to 3, promoteOne
    // brings it back to 4 and simAhead to 1, and the newcomer below raises simTail by one. The
    // real user is one place further and the line as long as before.
    const qint64 uid = promoteOne(z, &taken);
    // A newcomer arrives: at the end of the line, or straight onto a machine
    // when one is free (a line of held users only).
    if (taken && z.freeMachines() <= 0)
        ++z.simTail;
    else
        ++z.others;
    return uid;
}

void ZoneRuntime::occupy(qint64 zoneId, qint64 uid)
{
    auto it = m_zones.find(zoneId);
    if (it == m_zones.end() || it->inUse.contains(uid))
        return;
    // Capacity is not checked, so freeMachines() can go negative from here on. The fill still
    // matters: if this took the last free machine and nobody waits, it adds the simulated user a
    // full zone needs.
    it->inUse.append(uid);
    fillFreeMachines(*it);
}

QList<qint64> ZoneRuntime::enqueue(qint64 zoneId, qint64 uid)
{
    auto it = m_zones.find(zoneId);
    if (it == m_zones.end())
        return {};
    // A second call for the same user changes nothing, so the place in line is kept.
    for (const Slot& s : it->line)
        if (s.uid == uid)
            return {};
    // The new slot takes over the whole tail: with simTail 5 the user stands at place 6. The tail
    // must then be zeroed or those five would count twice.
    it->line.append(Slot{it->simTail, uid});
    it->simTail = 0;
    return fillFreeMachines(*it);
}

QList<qint64> ZoneRuntime::leave(qint64 zoneId, qint64 uid)
{
    auto it = m_zones.find(zoneId);
    if (it == m_zones.end())
        return {};
    for (qsizetype i = 0; i < it->line.size(); ++i) {
        if (it->line.at(i).uid != uid)
            continue;
        // Those who stood directly ahead now stand ahead of the next one.
        const qint64 ahead = it->line.at(i).simAhead;
        it->line.removeAt(i);
        if (i < it->line.size())
            it->line[i].simAhead += ahead;
        else
            it->simTail += ahead;
        break;
    }
    it->inUse.removeAll(uid);
    return fillFreeMachines(*it);
}

qint64 ZoneRuntime::queueLength(qint64 zoneId) const
{
    const auto it = m_zones.constFind(zoneId);
    return it == m_zones.cend() ? 0 : it->length();
}

qint64 ZoneRuntime::position(qint64 zoneId, qint64 uid) const
{
    const auto it = m_zones.constFind(zoneId);
    if (it == m_zones.cend())
        return 0;
    qint64 place = 0;
    for (const Slot& s : it->line) {
        // Slots with simAhead 3 and 2 give places 4 and 7.
        place += s.simAhead + 1;
        if (s.uid == uid)
            return place;
    }
    return 0;
}

QList<qint64> ZoneRuntime::setHeld(qint64 uid, bool held)
{
    if (held) {
        // Holding moves nobody, so there is no machine to fill; only a release can let someone
        // forward.
        m_held.insert(uid);
        return {};
    }
    if (!m_held.remove(uid))
        return {};
    // A released place in line may take a machine that stayed free for it.
    for (auto& z : m_zones)
        for (const Slot& s : z.line)
            if (s.uid == uid)
                return fillFreeMachines(z);
    return {};
}

QList<qint64> ZoneRuntime::tick(qint64 nowQueueMs, QHash<qint64, qint64>* promotedAt)
{
    QList<qint64> promoted;
    for (auto& z : m_zones) {
        // Turnovers matter one by one only while a real user waits; otherwise
        // the zone is in its steady state and the clock just moves on.
        while (nowQueueMs >= z.nextTurnoverMs && !z.line.isEmpty()) {
            // The due time is reported, not the time of the call. With a turnover of 120000 due at
            // 120000, a tick at 400000 runs those of 120000, 240000 and 360000 and leaves the next
            // at 480000.
            const qint64 at = z.nextTurnoverMs;
            z.nextTurnoverMs += z.turnoverMs;
            if (const qint64 uid = turnover(z)) {
                promoted.append(uid);
                if (promotedAt)
                    promotedAt->insert(uid, at);
            }
        }
        // Jumps to the first due time after now: from 120000 at 400000, 280000 / 120000 is 2, plus
        // 1 makes three steps, to 480000.
        if (nowQueueMs >= z.nextTurnoverMs)
            z.nextTurnoverMs += ((nowQueueMs - z.nextTurnoverMs) / z.turnoverMs + 1) * z.turnoverMs;
    }
    // Grouped by zone in hash order, not sorted by time; promotedAt carries the times.
    return promoted;
}

QString ZoneRuntime::problemOf(const Zone& z)
{
    // Four machines with others 3 and two real users give -1. What passes all three tests is a
    // free machine with no simulated user waiting, or a full zone with somebody in line.
    if (z.freeMachines() < 0)
        return QStringLiteral("busy plus the users holding machines (%1) must not exceed machines").arg(z.inUse.size());
    if (z.freeMachines() > 0 && z.waitingOthers() > 0)
        return QStringLiteral("waiting needs every machine busy (busy = machines - %1 users holding machines)")
            .arg(z.inUse.size());
    if (z.freeMachines() == 0 && z.length() == 0)
        return QStringLiteral("a full zone has somebody waiting: waiting must be at least 1");
    return {};
}

QString ZoneRuntime::configure(qint64 zoneId, const QJsonObject& args, QList<qint64>* promoted)
{
    auto it = m_zones.find(zoneId);
    if (it == m_zones.end())
        return QStringLiteral("zone_id must name a zone");
    // All changes go to a copy, so returning an error at any point leaves the stored zone as it
    // was.
    Zone z = *it;
    const auto number = [&args](const char* key, qint64 fallback) {
        return args.value(QLatin1String(key)).toInteger(fallback);
    };
    // A missing key falls back to the zone's present value, so a partial request is checked as the
    // whole state it would produce.
    const qint64 machines = number("machines", z.capacity);
    const qint64 busy = number("busy", z.others);
    const qint64 waiting = number("waiting", z.waitingOthers());
    const qint64 turnover = number("turnover_seconds", z.turnoverMs / 1000);
    if (machines < 1 || machines > 100000 || busy < 0 || busy > machines || waiting < 0 || waiting > kMaxWaiting
        || turnover < 1 || turnover > 86400)
        return QStringLiteral("machines 1 to 100000, busy 0 to machines, waiting 0 to %1, turnover_seconds 1 to 86400")
            .arg(kMaxWaiting);
    z.capacity = int(machines);
    z.others = int(busy);
    // nextTurnoverMs is left alone: the turnover already scheduled keeps its time and the new
    // interval counts from there.
    z.turnoverMs = turnover * 1000;
    z.noDialPoints = args.value(QStringLiteral("no_dial_points")).toBool(z.noDialPoints);
    // Without the key the gaps between real users stay as they are; with it the whole count moves
    // in front of the first one.
    if (args.contains(QStringLiteral("waiting"))) {
        // The simulated line stands ahead of every real user.
        for (Slot& s : z.line)
            s.simAhead = 0;
        (z.line.isEmpty() ? z.simTail : z.line.first().simAhead) = waiting;
        if (!z.line.isEmpty())
            z.simTail = 0;
    }
    const bool realWaiting = !z.line.isEmpty();
    // A free machine with only real users waiting is accepted, because the fill below seats those
    // who are not held back.
    const QString problem = realWaiting && z.freeMachines() > 0 && z.waitingOthers() == 0 ? QString() : problemOf(z);
    if (!problem.isEmpty())
        return problem;
    *promoted = fillFreeMachines(z);
    *it = z;
    return {};
}

bool ZoneRuntime::dialPointsHidden(qint64 zoneId) const
{
    const auto it = m_zones.constFind(zoneId);
    return it != m_zones.cend() && it->noDialPoints;
}

QJsonObject ZoneRuntime::describe(qint64 zoneId) const
{
    const auto it = m_zones.constFind(zoneId);
    if (it == m_zones.cend())
        return {};
    QJsonArray inUse, line;
    for (const qint64 u : it->inUse)
        inUse.append(u);
    for (const Slot& s : it->line)
        line.append(s.uid);
    // free_machines is floored at 0 because occupy can overfill a zone. queue lists real users
    // only, while queue_no counts the simulated ones too.
    return QJsonObject{{QStringLiteral("machines"), it->capacity},
                       {QStringLiteral("busy_others"), it->others},
                       {QStringLiteral("waiting_others"), it->waitingOthers()},
                       {QStringLiteral("free_machines"), qMax(0, it->freeMachines())},
                       {QStringLiteral("queue_no"), it->length()},
                       {QStringLiteral("in_use"), inUse},
                       {QStringLiteral("queue"), line},
                       {QStringLiteral("turnover_seconds"), it->turnoverMs / 1000},
                       {QStringLiteral("no_dial_points"), it->noDialPoints}};
}
