/*
 * Reads and changes the lanes of the simulated clock on behalf of JSON requests. configure
 * collects and checks all changes before it touches the clock, so a rejected request leaves scales
 * and pause state as they were. On success, configure and advance both answer with describe, so
 * the caller sees the resulting state.
 */
#include "clock_control.h"

#include "sim_clock.h"

#include <QList>

namespace {

using Lane = SimClock::Lane;
// describe and configure both walk this list; a lane missing here would have no reported scale and
// no key of its own.
const QList<Lane> kLanes{Lane::Calendar, Lane::Prepare, Lane::Queue, Lane::Billing};

bool validScale(const QJsonValue& v)
{
    // Zero is no valid scale; a standstill is expressed by "paused" instead.
    return v.isDouble() && v.toDouble() > 0 && v.toDouble() <= 100000;
}

} // namespace

QJsonObject ClockControl::describe(const SimClock& clock)
{
    QJsonObject scales, lanes;
    for (const Lane lane : kLanes) {
        scales.insert(QLatin1String(SimClock::laneName(lane)), clock.scale(lane));
        lanes.insert(QLatin1String(SimClock::laneName(lane)), clock.nowMs(lane));
    }
    return QJsonObject{{QStringLiteral("paused"), clock.paused()},
                       {QStringLiteral("scales"), scales},
                       {QStringLiteral("lanes_ms"), lanes},
                       {QStringLiteral("now"), SimClock::text(clock.epochMs())},
                       {QStringLiteral("epoch_ms"), clock.epochMs()},
                       {QStringLiteral("calendar_lead_ms"), clock.calendarLeadMs()},
                       {QStringLiteral("sim_time_ms"), clock.nowMs(Lane::Queue)}};
}

ApiResult ClockControl::configure(SimClock& clock, const QJsonObject& args)
{
    QList<QPair<Lane, double>> changes;
    if (args.contains(QStringLiteral("scale"))) {
        if (!validScale(args.value(QStringLiteral("scale"))))
            return ApiResult::fail(RetCode::BadRequest, QStringLiteral("scales must be above 0 and at most 100000"));
        // The calendar lane is left out and follows only its own key.
        for (const Lane lane : {Lane::Prepare, Lane::Queue, Lane::Billing})
            changes.append({lane, args.value(QStringLiteral("scale")).toDouble()});
    }
    // Lane keys come after the common scale and are applied in list order, so the specific one
    // wins: scale 10 with 2 for the queue sets the queue to 10, then to 2.
    for (const Lane lane : kLanes) {
        const QString key = QLatin1String(SimClock::laneName(lane)) + QStringLiteral("_scale");
        if (!args.contains(key))
            continue;
        if (!validScale(args.value(key)))
            return ApiResult::fail(RetCode::BadRequest, QStringLiteral("scales must be above 0 and at most 100000"));
        changes.append({lane, args.value(key).toDouble()});
    }
    const QJsonValue paused = args.value(QStringLiteral("paused"));
    // An absent key leaves the pause state alone; an explicit null is an error.
    if (!paused.isUndefined() && !paused.isBool())
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("paused must be true or false"));
    for (const auto& [lane, scale] : changes)
        clock.setScale(lane, scale);
    if (paused.isBool())
        clock.setPaused(paused.toBool());
    return ApiResult::ok(describe(clock));
}

ApiResult ClockControl::advance(SimClock& clock, const QJsonObject& args)
{
    // A missing or non-numeric value becomes -1 and fails the range check.
    const double minutes = args.value(QStringLiteral("minutes")).toDouble(-1);
    if (minutes <= 0 || minutes > 60 * 24 * 60)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("minutes must be above 0 (at most 60 days)"));
    // Fractions of a minute count: 0.5 becomes 30000 ms.
    clock.advance(qint64(minutes * 60000));
    return ApiResult::ok(describe(clock));
}
