/*
 * Carries out operator commands by checking their arguments and driving the resource engine, which
 * makes the actual state changes. A user command finds its user, runs one action, then commits the
 * state and logs the outcome; a refused command returns before the commit. Zone settings take the
 * same path of engine, commit, log and answer.
 */
#include "resource_operator.h"

#include "resource_engine.h"
#include "sim_context.h"

ResourceOperator::ResourceOperator(SimContext& ctx, ResourceEngine& engine)
    : m_ctx(ctx)
    , m_engine(engine)
{
}

ApiResult ResourceOperator::operate(const QJsonObject& args)
{
    const QString action = args.value(QStringLiteral("action")).toString();
    // Handled before the user lookup because it names a zone and needs no uid. It returns without
    // the commit and log entry that end the user actions.
    if (action == QLatin1String("fail_apply")) {
        const qint64 zoneId = args.value(QStringLiteral("zone_id")).toInteger();
        if (!m_engine.zones().exists(zoneId))
            return ApiResult::fail(RetCode::Zone, QStringLiteral("zone_id must name a zone"));
        m_engine.failNextApply(zoneId);
        return ApiResult::ok({{QStringLiteral("zone_id"), zoneId}});
    }
    UserRecord* u = m_ctx.state.user(args.value(QStringLiteral("uid")).toInteger());
    if (!u)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("uid must name a user"));
    // Stays Ok for error, release and unhold; ready and hold can replace it with a refusal.
    ApiResult result = ApiResult::ok();
    if (action == QLatin1String("error"))
        m_engine.finish(*u, ResourceEngine::kError, true, QStringLiteral("operator: error"));
    else if (action == QLatin1String("release"))
        m_engine.finish(*u, ResourceEngine::kFree, true, QStringLiteral("operator: release"));
    else if (action == QLatin1String("ready"))
        result = ready(*u);
    else if (action == QLatin1String("hold"))
        result = hold(*u, args);
    else if (action == QLatin1String("unhold"))
        m_engine.setHold(*u, 0);
    else
        return ApiResult::fail(RetCode::BadRequest,
                               QStringLiteral("action must be error, release, ready, hold, unhold or fail_apply"));
    // Both ready and hold check everything before they touch the user, so a refusal here leaves
    // nothing to save.
    if (result.code != RetCode::Ok)
        return result;
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("operator_resource"),
                  {{QStringLiteral("uid"), u->uid},
                   {QStringLiteral("action"), action},
                   {QStringLiteral("res_state"), u->resState}});
    return ApiResult::ok({{QStringLiteral("res_state"), u->resState}, {QStringLiteral("held"), u->heldState}});
}

ApiResult ResourceOperator::ready(UserRecord& u)
{
    if (u.resState != ResourceEngine::kApplying && u.resState != ResourceEngine::kQueue)
        return ApiResult::fail(RetCode::Resource, QStringLiteral("user is not applying or queued"));
    // Lifts an earlier hold, such as one on a place in line, before the user moves on to state 6.
    m_engine.setHold(u, 0);
    m_engine.moveTo(u, ResourceEngine::kApplySuccess);
    return ApiResult::ok();
}

ApiResult ResourceOperator::hold(UserRecord& u, const QJsonObject& args)
{
    // Without a state the user is held where they are: one in state 4 is held in 4.
    const int state = args.value(QStringLiteral("state")).toInt(u.resState);
    if (!ResourceEngine::holdsResource(state))
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("state must be 1, 4, 6 or 2"));
    // Must be read before the engine calls below, since it decides between moving an existing
    // place and creating a new one.
    const bool placed = ResourceEngine::holdsResource(u.resState);
    const QJsonObject zone = m_ctx.scenario.zone(args.value(QStringLiteral("zone_id")).toInteger());
    const int type = args.value(QStringLiteral("type")).toInt(0);
    // The zone is empty when zone_id is absent or unknown. Zone and type matter just for a user
    // without a place; a placed user keeps theirs and both arguments go unused.
    if (!placed && (zone.isEmpty() || (type != 0 && type != 1)))
        return ApiResult::fail(RetCode::Zone, QStringLiteral("a free user needs zone_id (and type 0 or 1)"));
    // Held first, so a held place in line is not handed a machine on the way.
    m_engine.setHold(u, state);
    if (placed)
        m_engine.moveTo(u, state);
    else
        m_engine.place(u, zone, type, state);
    return ApiResult::ok();
}

ApiResult ResourceOperator::configureZone(const QJsonObject& args)
{
    const qint64 zoneId = args.value(QStringLiteral("zone_id")).toInteger();
    // The engine reports a refusal as text; an empty text means the settings were taken.
    const QString error = m_engine.configureZone(zoneId, args);
    if (!error.isEmpty())
        return ApiResult::fail(RetCode::BadRequest, error);
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("operator_zone"), {{QStringLiteral("zone_id"), zoneId}});
    return ApiResult::ok({{QStringLiteral("zone"), m_engine.zonesState().value(QString::number(zoneId))}});
}
