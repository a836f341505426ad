/*
 * Keeps two running winners, each a full zone record, and compares every incoming probe result
 * with both. repeatInit must run before each new round, or winners of the last round stay in the
 * contest.
 */
#include "core/flow/zone_recommendations.h"

#include "core/flow/delay_style.h"
#include "core/record/record_read.h"

namespace {

const QString speedKey = QStringLiteral("speed");
const QString queueKey = QStringLiteral("queue_no");

// Neither a delay nor a queue any zone can lose to.
constexpr qint64 noneYet = 99999;

} // namespace

ZoneRecommendations::ZoneRecommendations()
{
    repeatInit();
}

void ZoneRecommendations::repeatInit()
{
    m_lowestDelay = QJsonObject{{speedKey, noneYet}};
    m_shortestQueue = QJsonObject{{speedKey, noneYet}, {queueKey, noneYet}};
}

void ZoneRecommendations::getRecService(int delay, QJsonObject record)
{
    if (delay < 0)
        return;
    // The record is a copy, so the caller's own stays without this delay.
    record.insert(speedKey, delay);
    // Strictly greater, so the first of two equal delays stays.
    if (readInt(m_lowestDelay, speedKey, noneYet) > delay)
        m_lowestDelay = record;
    const qint64 queue = readInt(record, queueKey, noneYet);
    // A record without queue_no reads as 99999 and ties with the starting value; the delay then
    // decides, so at 40 ms it still replaces the placeholder.
    if (readInt(m_shortestQueue, queueKey, noneYet) > queue)
        m_shortestQueue = record;
    else if (readInt(m_shortestQueue, queueKey, noneYet) == queue
             && readInt(m_shortestQueue, speedKey, noneYet) > delay)
        m_shortestQueue = record;
}

bool ZoneRecommendations::isComputing() const
{
    return readInt(m_lowestDelay, speedKey, noneYet) == unmeasuredDelay;
}
