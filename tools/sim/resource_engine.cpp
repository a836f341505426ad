/*
 * Walks a user from asking for a machine to giving it back. The API methods check a call and
 * change the user record, while tick moves records on as the clock lanes advance. State lives in
 * two places that must change together: resState in the record, and the machines and lines in
 * m_zones. Calls on m_zones that can hand a machine to someone return the users concerned, and
 * that list must go through givenMachines. Outside reset, resState changes through setState, which
 * also stamps when the state began.
 */
#include "resource_engine.h"

#include "cost_row.h"
#include "push_hub.h"
#include "session_billing.h"
#include "sim_context.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using Lane = SimClock::Lane;

QString jsonText(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Lets a number and its text compare equal, so scene_type 3 matches "3".
QString textOf(const QJsonValue& v)
{
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

// Integer fields may arrive as numbers; anything else is refused.
std::optional<qint64> integerField(const QJsonObject& body, const QString& key)
{
    const QJsonValue v = body.value(key);
    // A fraction does not equal its integer reading, so 1.5 is refused while 2.0 passes as 2.
    if (!v.isDouble() || v.toDouble() != double(v.toInteger()))
        return std::nullopt;
    return v.toInteger();
}

} // namespace

ResourceEngine::ResourceEngine(SimContext& ctx)
    : m_ctx(ctx)
{
}

void ResourceEngine::reset()
{
    m_zones.reset(m_ctx.scenario, m_ctx.clock.nowMs(Lane::Queue));
    m_failNextApply.clear();
    // Machines do not survive a restart: held resources are given back.
    for (auto& u : m_ctx.state.users()) {
        // The cost row is built from the zone and the session cost, so it must be made before the
        // zone is cleared below.
        if (u.resState == kInUse)
            recordCost(u);
        u.resState = kFree;
        u.heldState = 0;
        u.zoneId = 0;
        u.zoneName.clear();
    }
}

// The error state does not count as holding, so a user whose preparation failed can apply again
// straight away.
bool ResourceEngine::holdsResource(int state)
{
    return state == kApplying || state == kInUse || state == kQueue || state == kApplySuccess;
}

ApiResult ResourceEngine::applyresource(const ApiCall& call)
{
    const auto zoneId = integerField(call.body, QStringLiteral("zone_id"));
    const auto type = integerField(call.body, QStringLiteral("type"));
    // Only the presence of scene_type is checked here; its value is compared with the zone's
    // further down.
    if (!zoneId || !type || (*type != 0 && *type != 1) || !call.body.contains(QStringLiteral("scene_type")))
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：zone_id、type、scene_type"));
    if (call.body.value(QStringLiteral("access_key")).toString() != m_ctx.options.accessKey)
        return ApiResult::fail(RetCode::BadAccessKey, QStringLiteral("无效的access_key"));
    const QJsonObject zone = m_ctx.scenario.zone(*zoneId);
    if (zone.isEmpty()
        || textOf(zone.value(QStringLiteral("scene_type"))) != textOf(call.body.value(QStringLiteral("scene_type"))))
        return ApiResult::fail(RetCode::Zone, QStringLiteral("区服不存在"));
    // Dereferenced without a check: call.uid must already name an existing user when the endpoint
    // runs.
    UserRecord& u = *m_ctx.state.user(call.uid);
    if (!u.realName)
        return ApiResult::fail(RetCode::IdCard, QStringLiteral("请先完成实名认证"));
    if (holdsResource(u.resState))
        return ApiResult::fail(RetCode::Resource, QStringLiteral("您已有正在使用或排队中的云电脑"));
    const qint64 price = zone.value(QStringLiteral("pay_rule_value")).toInteger();
    // Coins must cover the price and be above zero. With a price of 50, 49 coins are refused; with
    // a price of 0, a balance of 0 is refused too.
    if (*type == 0 && (u.coin <= 0 || u.coin < price))
        return ApiResult::fail(RetCode::Balance, QStringLiteral("金币不足，请充值后再试"));
    if (*type == 1 && u.durationMinutes(m_ctx.nowEpochMs()) <= 0)
        return ApiResult::fail(RetCode::Balance, QStringLiteral("时长不足，请充值后再试"));

    place(u, zone, int(*type), m_zones.hasFreeMachine(*zoneId) ? kApplying : kQueue);
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("apply"),
                  {{QStringLiteral("uid"), u.uid},
                   {QStringLiteral("zone_id"), *zoneId},
                   {QStringLiteral("res_state"), u.resState}});
    // Read back from the record rather than taken from the choice above, since joining the line
    // can hand out a machine at once and turn kQueue into kApplying.
    return ApiResult::ok({{QStringLiteral("res_state"), u.resState}});
}

ApiResult ResourceEngine::queryresource(const ApiCall& call)
{
    UserRecord& u = *m_ctx.state.user(call.uid);
    const QJsonValue zoneValue = call.body.value(QStringLiteral("zone_id"));
    const auto netType = integerField(call.body, QStringLiteral("net_type"));
    // An empty string stands for the user's own zone; a missing zone_id or any other text is a bad
    // request.
    const bool zoneGiven = zoneValue.isDouble() || (zoneValue.isString() && zoneValue.toString().isEmpty());
    if (!zoneGiven || !netType)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：zone_id、net_type"));
    const qint64 zoneId = zoneValue.isDouble() ? zoneValue.toInteger() : u.zoneId;
    if (u.resState != kApplySuccess && u.resState != kInUse)
        return ApiResult::fail(RetCode::Resource, QStringLiteral("当前没有已分配的云电脑"));
    if (zoneId != u.zoneId)
        return ApiResult::fail(RetCode::Zone, QStringLiteral("区服与已分配的云电脑不一致"));
    // A user held at state 6 gets the connection data but stays at 6.
    if (u.resState == kApplySuccess && u.heldState != kApplySuccess)
        startUse(u);
    // Reached without a flow id by a user held at state 6, who skipped startUse. The id is kept in
    // the record, so repeated queries return the same one.
    if (u.flowId.isEmpty())
        u.flowId = m_ctx.state.nextFlowId(m_ctx.nowEpochMs());
    m_ctx.commit();

    QJsonObject stream = m_ctx.scenario.streamConfig();
    stream.insert(QStringLiteral("net_type"), *netType);
    // Zones get blocks of 20 ports, of which nine are used: zone 7 has 30140 to 30148. The number
    // wraps at 100, so zone 107 shares the ports of zone 7.
    const int base = 30000 + int(u.zoneId % 100) * 20;
    const QJsonObject ports{
        {QStringLiteral("launch_url"), QString(m_ctx.apiBase() + QStringLiteral("/sim/desktop/") + u.flowId)},
        {QStringLiteral("http_port"), base},
        {QStringLiteral("https_port"), base + 1},
        {QStringLiteral("audio_port"), base + 2},
        {QStringLiteral("video_port"), base + 3},
        {QStringLiteral("mic_port"), base + 4},
        {QStringLiteral("rtsp_port"), base + 5},
        {QStringLiteral("control_port"), base + 6},
        {QStringLiteral("toolbar_port"), base + 7},
        {QStringLiteral("disk_port"), base + 8}};
    // stream_config and port_info are sent as JSON text inside strings, not as nested objects.
    return ApiResult::ok({{QStringLiteral("resource_ipv4_address"), QStringLiteral("127.0.0.1")},
                          {QStringLiteral("flow_id"), u.flowId},
                          {QStringLiteral("cert"), QString(QStringLiteral("sim-cert-") + u.flowId)},
                          {QStringLiteral("stream_config"), jsonText(stream)},
                          {QStringLiteral("port_info"), jsonText(ports)}});
}

ApiResult ResourceEngine::releaseresource(const ApiCall& call)
{
    const auto zoneId = integerField(call.body, QStringLiteral("zone_id"));
    if (!zoneId)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：zone_id"));
    UserRecord& u = *m_ctx.state.user(call.uid);
    // Releasing with nothing held is no error: the call succeeds and reports the state as it
    // stands, which can also be kError.
    if (holdsResource(u.resState)) {
        if (*zoneId != u.zoneId)
            return ApiResult::fail(RetCode::Zone, QStringLiteral("区服与已分配的云电脑不一致"));
        finish(u, kFree, false, QStringLiteral("user"));
        m_ctx.commit();
    }
    return ApiResult::ok({{QStringLiteral("res_state"), u.resState}});
}

void ResourceEngine::setState(UserRecord& u, int state)
{
    u.resState = state;
    // The stamp is on the Prepare lane because advancePreparation measures against it; a time from
    // another lane would make the wait wrong.
    u.stateSinceMs = m_ctx.clock.nowMs(Lane::Prepare);
}

void ResourceEngine::startUse(UserRecord& u)
{
    setState(u, kInUse);
    u.flowId = m_ctx.state.nextFlowId(m_ctx.nowEpochMs());
    // Start, billed-until mark and cost are set before the first bill call, so nothing left from
    // an earlier session enters it. Billing runs on its own lane, while the last argument is the
    // epoch time.
    u.useStartMs = m_ctx.clock.nowMs(Lane::Billing);
    u.billedUntilMs = u.useStartMs;
    u.sessionCost = 0;
    SessionBilling::bill(u, m_ctx.scenario.zone(u.zoneId), u.useStartMs, m_ctx.nowEpochMs());
    m_ctx.log.add(
        QStringLiteral("in_use"),
        {{QStringLiteral("uid"), u.uid}, {QStringLiteral("zone_id"), u.zoneId}, {QStringLiteral("flow_id"), u.flowId}});
}

// Must run while zoneId, useType, sessionCost and applyEpochMs still describe the ending session.
// The newest row goes first.
void ResourceEngine::recordCost(UserRecord& u)
{
    const qint64 now = m_ctx.nowEpochMs();
    u.costs.prepend(CostRow::make(m_ctx.state.nextCostId(now), m_ctx.scenario.zone(u.zoneId), u.useType, u.sessionCost,
                                  u.applyEpochMs, now));
}

// Brings the records in line with machines that m_zones has already assigned. Unknown users are
// skipped; the others start preparing from now.
void ResourceEngine::givenMachines(const QList<qint64>& uids)
{
    for (const qint64 uid : uids)
        if (UserRecord* n = m_ctx.state.user(uid))
            setState(*n, kApplying);
}

void ResourceEngine::finish(UserRecord& u, int endState, bool pushShutdown, const QString& why)
{
    // Noted before the state changes below. A user who was only waiting in line had no machine and
    // gets no shutdown push.
    const bool hadMachine = u.resState == kInUse || u.resState == kApplySuccess || u.resState == kApplying;
    if (u.resState == kInUse)
        recordCost(u);
    // The hold is lifted and the place given up while zoneId is still set; the log entry also
    // needs the zone and cost that are cleared further down.
    setHold(u, 0);
    givenMachines(m_zones.leave(u.zoneId, u.uid));
    m_ctx.log.add(QStringLiteral("released"),
                  {{QStringLiteral("uid"), u.uid},
                   {QStringLiteral("zone_id"), u.zoneId},
                   {QStringLiteral("reason"), why},
                   {QStringLiteral("cost"), u.sessionCost}});
    // Must come after setHold, which can set a preparing user back to kApplying.
    setState(u, endState);
    u.zoneId = 0;
    u.zoneName.clear();
    u.flowId.clear();
    u.sessionCost = 0;
    if (pushShutdown && hadMachine && m_ctx.push)
        m_ctx.push->push(u.uid, PushHub::kShutdown);
}

// Takes up a machine or a place in line for the state and starts it.
void ResourceEngine::enter(UserRecord& u, int state)
{
    // The state is set before joining the line. If enqueue returns this same user, givenMachines
    // moves them on to kApplying; in the other order that would be overwritten with kQueue while
    // the zone had assigned a machine.
    if (state == kQueue) {
        setState(u, kQueue);
        givenMachines(m_zones.enqueue(u.zoneId, u.uid));
        return;
    }
    m_zones.occupy(u.zoneId, u.uid);
    // Entering use has to go through startUse, or the session would have no flow id and no billing
    // start.
    if (state == kInUse)
        startUse(u);
    else
        setState(u, state);
}

void ResourceEngine::place(UserRecord& u, const QJsonObject& zone, int useType, int state)
{
    // The record is filled in before enter, which needs zoneId to take a machine or a place in
    // line and may start billing right away.
    u.zoneId = zone.value(QStringLiteral("zone_id")).toInteger();
    u.zoneName = zone.value(QStringLiteral("name")).toString();
    u.useType = useType;
    u.sceneType = textOf(zone.value(QStringLiteral("scene_type")));
    u.applyEpochMs = m_ctx.nowEpochMs();
    u.sessionCost = 0;
    enter(u, state);
}

void ResourceEngine::moveTo(UserRecord& u, int state)
{
    if (u.resState == state)
        return;
    if (u.resState == kInUse) {
        // The session in use ends here; a new one begins if the user gets back to 2.
        recordCost(u);
        u.sessionCost = 0;
        u.applyEpochMs = m_ctx.nowEpochMs();
    }
    // The place is given up only when joining or coming from the line. From 6 to 2 the user keeps
    // the machine, so it is not offered to those waiting in between.
    const bool hasMachine = u.resState != kQueue;
    if (state == kQueue || !hasMachine)
        givenMachines(m_zones.leave(u.zoneId, u.uid));
    enter(u, state);
}

void ResourceEngine::setHold(UserRecord& u, int state)
{
    // Worked out before heldState is overwritten on the next line.
    const bool lifted = u.heldState != 0 && state == 0;
    u.heldState = state;
    givenMachines(m_zones.setHeld(u.uid, state != 0));
    // Timing starts afresh when a hold ends (preparation runs its full time).
    if (lifted && u.resState == kApplying)
        setState(u, kApplying);
}

QString ResourceEngine::configureZone(qint64 zoneId, const QJsonObject& args)
{
    QList<qint64> promoted;
    const QString error = m_zones.configure(zoneId, args, &promoted);
    // Applied even when configure reports an error, so users it did promote are not left in the
    // queue state.
    givenMachines(promoted);
    return error;
}

bool ResourceEngine::advancePreparation(UserRecord& u, qint64 nowPrepareMs)
{
    const qint64 prepareMs = m_ctx.scenario.zone(u.zoneId).value(QStringLiteral("prepare_seconds")).toInteger(5) * 1000;
    // A hold at kApplying stops preparation for as long as it lasts. Without prepare_seconds in
    // the zone the wait is 5 s: at 4999 ms the user still waits, at 5000 ms they move on.
    if (u.heldState == kApplying || nowPrepareMs - u.stateSinceMs < prepareMs)
        return false;
    // remove is true only if the zone was marked, and it clears the mark, so one order to fail
    // spoils a single preparation. finish frees the machine and leaves the user in kError.
    if (m_failNextApply.remove(u.zoneId))
        finish(u, kError, false, QStringLiteral("preparation failed"));
    else
        setState(u, kApplySuccess);
    return true;
}

bool ResourceEngine::advanceBilling(UserRecord& u, qint64 nowBillingMs)
{
    // Nothing is due until the lane reaches the billed-until mark.
    if (nowBillingMs < u.billedUntilMs)
        return false;
    const qint64 before = u.sessionCost;
    const bool funded = SessionBilling::bill(u, m_ctx.scenario.zone(u.zoneId), nowBillingMs, m_ctx.nowEpochMs());
    // A user held in use stays in use with an empty balance.
    if (!funded && u.heldState != kInUse) {
        // The one path here that asks finish for a shutdown push, as the client did not end the
        // session itself.
        finish(u, kFree, true, QStringLiteral("balance exhausted"));
        return true;
    }
    // Change is judged by the session cost, so a pass that adds nothing reports false.
    return u.sessionCost != before;
}

bool ResourceEngine::tick()
{
    // Queues go first, so a user promoted in this pass is already kApplying in the loop below and
    // can finish preparing in the same call.
    const qint64 queueNow = m_ctx.clock.nowMs(Lane::Queue);
    const qint64 prepareNow = m_ctx.clock.nowMs(Lane::Prepare);
    QHash<qint64, qint64> promotedAt;
    const QList<qint64> promoted = m_zones.tick(queueNow, &promotedAt);
    givenMachines(promoted);
    // A machine given during a jump of the clock has been preparing since;
    // the time is converted between the lanes' speeds.
    const double ratio = m_ctx.clock.scale(Lane::Prepare) / m_ctx.clock.scale(Lane::Queue);
    // Must follow givenMachines, which stamped these users with the present. With Queue at scale
    // 10 and Prepare at 2, the ratio is 0.2: a machine given 5000 queue ms ago has been preparing
    // for 1000 ms.
    for (auto it = promotedAt.cbegin(); it != promotedAt.cend(); ++it)
        if (UserRecord* u = m_ctx.state.user(it.key()))
            u->stateSinceMs = prepareNow - qint64(double(queueNow - it.value()) * ratio);
    bool changed = !promoted.isEmpty();
    const qint64 billingNow = m_ctx.clock.nowMs(Lane::Billing);
    for (auto& u : m_ctx.state.users()) {
        // In both branches the call stands before the ||, so it runs even when changed is already
        // true; swapped, the first change would keep later users from advancing.
        if (u.resState == kApplying)
            changed = advancePreparation(u, prepareNow) || changed;
        else if (u.resState == kInUse)
            changed = advanceBilling(u, billingNow) || changed;
    }
    return changed;
}

qint64 ResourceEngine::queueNo(const UserRecord& u) const
{
    return u.resState == kQueue ? m_zones.position(u.zoneId, u.uid) : 0;
}

qint64 ResourceEngine::useTimeSeconds(const UserRecord& u) const
{
    // Whole seconds, rounded down: 59999 ms of use shows as 59.
    return u.resState == kInUse ? (m_ctx.clock.nowMs(Lane::Billing) - u.useStartMs) / 1000 : 0;
}

QJsonObject ResourceEngine::zonesState() const
{
    QJsonObject out;
    for (const auto& v : m_ctx.scenario.zones()) {
        const qint64 id = v.toObject().value(QStringLiteral("zone_id")).toInteger();
        QJsonObject d = m_zones.describe(id);
        d.insert(QStringLiteral("name"), v.toObject().value(QStringLiteral("name")));
        d.insert(QStringLiteral("scene_type"), v.toObject().value(QStringLiteral("scene_type")));
        d.insert(QStringLiteral("idle"), m_zones.hasFreeMachine(id));
        // Keyed by the zone id as text, since JSON object keys are strings.
        out.insert(QString::number(id), d);
    }
    return out;
}
