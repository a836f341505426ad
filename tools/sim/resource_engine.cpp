#include "resource_engine.h"

#include "echo_hub.h"
#include "push_hub.h"
#include "sim_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRandomGenerator>
#include <QTimer>

namespace {

QString jsonText(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString wallClock()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString textOf(const QJsonValue &v)
{
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

// Integer fields may arrive as numbers; anything else is refused.
std::optional<qint64> integerField(const QJsonObject &body, const QString &key)
{
    const QJsonValue v = body.value(key);
    if (!v.isDouble() || v.toDouble() != double(v.toInteger()))
        return std::nullopt;
    return v.toInteger();
}

} // namespace

ResourceEngine::ResourceEngine(SimContext &ctx, QObject *parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &ResourceEngine::tick);
    m_timer->start();
}

void ResourceEngine::reset()
{
    m_zones.reset(m_ctx.scenario, m_ctx.clock.nowMs());
    m_failNextApply.clear();
    // Machines do not survive a restart: held resources are given back.
    for (auto &u : m_ctx.state.users()) {
        if (u.resState == kInUse)
            recordCost(u);
        u.resState = kFree;
        u.zoneId = 0;
        u.zoneName.clear();
    }
}

ApiResult ResourceEngine::bizscenelist(const ApiCall &)
{
    QJsonArray list;
    for (const auto &v : m_ctx.scenario.scenes()) {
        const QJsonObject s = v.toObject();
        const QJsonObject icons{{QStringLiteral("dark_icon"), m_ctx.absoluteUrl(s.value(QStringLiteral("dark_icon")).toString())},
                                {QStringLiteral("light_icon"), m_ctx.absoluteUrl(s.value(QStringLiteral("light_icon")).toString())}};
        list.append(QJsonObject{{QStringLiteral("scene_type"), s.value(QStringLiteral("scene_type"))},
                                {QStringLiteral("scene_name"), s.value(QStringLiteral("scene_name"))},
                                {QStringLiteral("tag_list"), s.value(QStringLiteral("tag_list"))},
                                {QStringLiteral("config"), jsonText(icons)}});
    }
    return ApiResult::ok({{QStringLiteral("list"), list}});
}

QString ResourceEngine::dialPoints(qint64 zoneId, int op) const
{
    const QString url = QStringLiteral("ws://127.0.0.1:%1/echo/%2/%3").arg(m_ctx.echoPort).arg(zoneId).arg(op);
    return jsonText({{QStringLiteral("rtt_ws_url"), url}});
}

QJsonObject ResourceEngine::zoneForClient(const QJsonObject &zone) const
{
    const qint64 id = zone.value(QStringLiteral("zone_id")).toInteger();
    const int queue = m_zones.queueLength(id);
    QJsonObject out{{QStringLiteral("zone_id"), id},
                    {QStringLiteral("scene_type"), zone.value(QStringLiteral("scene_type"))},
                    {QStringLiteral("name"), zone.value(QStringLiteral("name"))},
                    {QStringLiteral("queue_no"), queue},
                    {QStringLiteral("queue_desc"), queue > 0 ? QStringLiteral("当前排队%1人").arg(queue)
                                                               : QStringLiteral("空闲，无需排队")},
                    {QStringLiteral("pay_rule_value"), zone.value(QStringLiteral("pay_rule_value")).toInt()},
                    {QStringLiteral("pay_rule_unit"), zone.value(QStringLiteral("pay_rule_unit")).toInt()},
                    {QStringLiteral("apply_readme"), zone.value(QStringLiteral("apply_readme")).toString()}};
    const QJsonArray isps = zone.value(QStringLiteral("isp_list")).toArray();
    if (isps.isEmpty()) {
        const int op = zone.value(QStringLiteral("operator")).toInt(1);
        out.insert(QStringLiteral("operator"), op);
        out.insert(QStringLiteral("dial_points"), dialPoints(id, op));
        out.insert(QStringLiteral("isp_list"), QJsonArray());
    } else {
        QJsonArray list;
        for (const auto &v : isps) {
            const int op = v.toObject().value(QStringLiteral("operator")).toInt();
            list.append(QJsonObject{{QStringLiteral("operator"), op}, {QStringLiteral("dial_points"), dialPoints(id, op)}});
        }
        out.insert(QStringLiteral("isp_list"), list);
    }
    return out;
}

ApiResult ResourceEngine::zonelist(const ApiCall &call)
{
    if (call.body.value(QStringLiteral("access_key")).toString() != m_ctx.options.accessKey)
        return ApiResult::fail(RetCode::BadAccessKey, QStringLiteral("无效的access_key"));
    const bool filtered = call.body.contains(QStringLiteral("scene_type"));
    const QString scene = textOf(call.body.value(QStringLiteral("scene_type")));
    QMap<int, QJsonArray> groups;
    for (const auto &v : m_ctx.scenario.zones()) {
        const QJsonObject z = v.toObject();
        if (filtered && textOf(z.value(QStringLiteral("scene_type"))) != scene)
            continue;
        groups[z.value(QStringLiteral("group_type")).toInt(0)].append(zoneForClient(z));
    }
    QJsonArray out;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        out.append(QJsonObject{{QStringLiteral("type"), it.key()}, {QStringLiteral("zone_list"), it.value()}});
    return ApiResult::ok({{QStringLiteral("zone_group"), out}});
}

ApiResult ResourceEngine::applyresource(const ApiCall &call)
{
    const auto zoneId = integerField(call.body, QStringLiteral("zone_id"));
    const auto type = integerField(call.body, QStringLiteral("type"));
    if (!zoneId || !type || (*type != 0 && *type != 1) || !call.body.contains(QStringLiteral("scene_type")))
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：zone_id、type、scene_type"));
    if (call.body.value(QStringLiteral("access_key")).toString() != m_ctx.options.accessKey)
        return ApiResult::fail(RetCode::BadAccessKey, QStringLiteral("无效的access_key"));
    const QJsonObject zone = m_ctx.scenario.zone(*zoneId);
    if (zone.isEmpty() || textOf(zone.value(QStringLiteral("scene_type"))) != textOf(call.body.value(QStringLiteral("scene_type"))))
        return ApiResult::fail(RetCode::Zone, QStringLiteral("区服不存在"));
    UserRecord &u = *m_ctx.state.user(call.uid);
    if (!u.realName)
        return ApiResult::fail(RetCode::IdCard, QStringLiteral("请先完成实名认证"));
    if (u.resState != kFree && u.resState != kError)
        return ApiResult::fail(RetCode::Resource, QStringLiteral("您已有正在使用或排队中的云电脑"));
    const qint64 price = zone.value(QStringLiteral("pay_rule_value")).toInteger();
    if (*type == 0 && (u.coin <= 0 || u.coin < price))
        return ApiResult::fail(RetCode::Balance, QStringLiteral("金币不足，请充值后再试"));
    if (*type == 1 && u.durationMinutes(SimContext::nowEpochMs()) <= 0)
        return ApiResult::fail(RetCode::Balance, QStringLiteral("时长不足，请充值后再试"));

    u.zoneId = *zoneId;
    u.zoneName = zone.value(QStringLiteral("name")).toString();
    u.useType = int(*type);
    u.sceneType = textOf(call.body.value(QStringLiteral("scene_type")));
    u.applyTime = wallClock();
    u.sessionCost = 0;
    if (m_zones.hasFreeMachine(*zoneId)) {
        m_zones.occupy(*zoneId, u.uid);
        setState(u, kApplying);
    } else {
        m_zones.enqueue(*zoneId, u.uid);
        setState(u, kQueue);
    }
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("apply"), {{QStringLiteral("uid"), u.uid}, {QStringLiteral("zone_id"), *zoneId},
                                           {QStringLiteral("res_state"), u.resState}});
    return ApiResult::ok({{QStringLiteral("res_state"), u.resState}});
}

ApiResult ResourceEngine::queryresource(const ApiCall &call)
{
    UserRecord &u = *m_ctx.state.user(call.uid);
    const QJsonValue zoneValue = call.body.value(QStringLiteral("zone_id"));
    const auto netType = integerField(call.body, QStringLiteral("net_type"));
    const bool zoneGiven = zoneValue.isDouble() || (zoneValue.isString() && zoneValue.toString().isEmpty());
    if (!zoneGiven || !netType)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：zone_id、net_type"));
    const qint64 zoneId = zoneValue.isDouble() ? zoneValue.toInteger() : u.zoneId;
    if (u.resState != kApplySuccess && u.resState != kInUse)
        return ApiResult::fail(RetCode::Resource, QStringLiteral("当前没有已分配的云电脑"));
    if (zoneId != u.zoneId)
        return ApiResult::fail(RetCode::Zone, QStringLiteral("区服与已分配的云电脑不一致"));
    if (u.resState == kApplySuccess)
        startUse(u);
    m_ctx.commit();

    QJsonObject stream = m_ctx.scenario.streamConfig();
    stream.insert(QStringLiteral("net_type"), *netType);
    const int base = 30000 + int(u.zoneId % 100) * 20;
    const QJsonObject ports{{QStringLiteral("launch_url"), QString(m_ctx.apiBase() + QStringLiteral("/sim/desktop/") + u.flowId)},
                            {QStringLiteral("http_port"), base}, {QStringLiteral("https_port"), base + 1},
                            {QStringLiteral("audio_port"), base + 2}, {QStringLiteral("video_port"), base + 3},
                            {QStringLiteral("mic_port"), base + 4}, {QStringLiteral("rtsp_port"), base + 5},
                            {QStringLiteral("control_port"), base + 6}, {QStringLiteral("toolbar_port"), base + 7},
                            {QStringLiteral("disk_port"), base + 8}};
    return ApiResult::ok({{QStringLiteral("resource_ipv4_address"), QStringLiteral("127.0.0.1")},
                          {QStringLiteral("flow_id"), u.flowId},
                          {QStringLiteral("cert"), QString(QStringLiteral("sim-cert-") + u.flowId)},
                          {QStringLiteral("stream_config"), jsonText(stream)},
                          {QStringLiteral("port_info"), jsonText(ports)}});
}

ApiResult ResourceEngine::releaseresource(const ApiCall &call)
{
    const auto zoneId = integerField(call.body, QStringLiteral("zone_id"));
    if (!zoneId)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：zone_id"));
    UserRecord &u = *m_ctx.state.user(call.uid);
    if (u.resState != kFree && u.resState != kError) {
        if (*zoneId != u.zoneId)
            return ApiResult::fail(RetCode::Zone, QStringLiteral("区服与已分配的云电脑不一致"));
        finish(u, kFree, false, QStringLiteral("user"));
        m_ctx.commit();
    }
    return ApiResult::ok({{QStringLiteral("res_state"), u.resState}});
}

void ResourceEngine::setState(UserRecord &u, int state)
{
    u.resState = state;
    u.stateSinceSimMs = m_ctx.clock.nowMs();
}

void ResourceEngine::startUse(UserRecord &u)
{
    setState(u, kInUse);
    u.flowId = m_ctx.state.nextFlowId();
    u.useStartSimMs = u.stateSinceSimMs;
    u.billedUntilSimMs = u.useStartSimMs;
    u.sessionCost = 0;
    bill(u, u.useStartSimMs);
    m_ctx.log.add(QStringLiteral("in_use"), {{QStringLiteral("uid"), u.uid}, {QStringLiteral("zone_id"), u.zoneId},
                                            {QStringLiteral("flow_id"), u.flowId}});
}

// Charges every unit that has begun; returns false when the balance ran out.
bool ResourceEngine::bill(UserRecord &u, qint64 now)
{
    const QJsonObject zone = m_ctx.scenario.zone(u.zoneId);
    const qint64 unitMs = qMax<qint64>(1, zone.value(QStringLiteral("pay_rule_unit")).toInteger(1)) * 60000;
    const qint64 price = zone.value(QStringLiteral("pay_rule_value")).toInteger();
    while (now >= u.billedUntilSimMs) {
        if (u.useType == 0) {
            // Units are paid when they begin; a short last payment ends the session.
            if (price > 0 && u.coin <= 0)
                return false;
            const qint64 take = qMin(u.coin, price);
            u.coin -= take;
            u.sessionCost += take;
            u.billedUntilSimMs += unitMs;
            if (take < price)
                return false;
        } else {
            const qint64 took = u.takeMinutes(1, SimContext::nowEpochMs());
            u.sessionCost += took;
            if (took == 0)
                return false;
            u.billedUntilSimMs += 60000;
        }
    }
    return true;
}

void ResourceEngine::recordCost(UserRecord &u)
{
    const QJsonObject zone = m_ctx.scenario.zone(u.zoneId);
    const QString rule = u.useType == 0
        ? QStringLiteral("%1金币/%2分钟").arg(zone.value(QStringLiteral("pay_rule_value")).toInt())
              .arg(zone.value(QStringLiteral("pay_rule_unit")).toInt())
        : QStringLiteral("时长卡");
    const QString now = wallClock();
    u.costs.prepend(QJsonObject{{QStringLiteral("id"), m_ctx.state.nextCostId()},
                                {QStringLiteral("zone_name"), u.zoneName},
                                {QStringLiteral("apply_time"), u.applyTime},
                                {QStringLiteral("release_time"), now},
                                {QStringLiteral("pay_rule"), rule},
                                {QStringLiteral("cost_type"), u.useType == 0 ? 1 : 2},
                                {QStringLiteral("value"), u.sessionCost},
                                {QStringLiteral("update_time"), now}});
}

void ResourceEngine::finish(UserRecord &u, int endState, bool pushShutdown, const QString &why)
{
    const bool wasInUse = u.resState == kInUse;
    const bool hadMachine = u.resState == kInUse || u.resState == kApplySuccess || u.resState == kApplying;
    if (wasInUse)
        recordCost(u);
    if (const qint64 next = m_zones.leave(u.zoneId, u.uid)) {
        if (UserRecord *n = m_ctx.state.user(next))
            setState(*n, kApplying);
    }
    m_ctx.log.add(QStringLiteral("released"), {{QStringLiteral("uid"), u.uid}, {QStringLiteral("zone_id"), u.zoneId},
                                              {QStringLiteral("reason"), why}, {QStringLiteral("cost"), u.sessionCost}});
    setState(u, endState);
    u.zoneId = 0;
    u.zoneName.clear();
    u.sessionCost = 0;
    if (pushShutdown && hadMachine && m_ctx.push)
        m_ctx.push->push(u.uid, PushHub::kShutdown);
}

void ResourceEngine::tick()
{
    const qint64 now = m_ctx.clock.nowMs();
    bool changed = false;
    for (const qint64 uid : m_zones.tick(now)) {
        if (UserRecord *u = m_ctx.state.user(uid)) {
            setState(*u, kApplying);
            changed = true;
        }
    }
    for (auto &u : m_ctx.state.users()) {
        if (u.resState == kApplying) {
            const qint64 prepareMs = m_ctx.scenario.zone(u.zoneId).value(QStringLiteral("prepare_seconds")).toInteger(5) * 1000;
            if (now - u.stateSinceSimMs >= prepareMs) {
                if (m_failNextApply.remove(u.zoneId))
                    finish(u, kError, false, QStringLiteral("preparation failed"));
                else
                    setState(u, kApplySuccess);
                changed = true;
            }
        } else if (u.resState == kInUse && now >= u.billedUntilSimMs) {
            if (!bill(u, now))
                finish(u, kFree, true, QStringLiteral("balance exhausted"));
            changed = true;
        }
    }
    if (changed)
        m_ctx.commit();
}

int ResourceEngine::queueNo(const UserRecord &u) const
{
    return u.resState == kQueue ? m_zones.position(u.zoneId, u.uid) : 0;
}

qint64 ResourceEngine::useTimeSeconds(const UserRecord &u) const
{
    return u.resState == kInUse ? (m_ctx.clock.nowMs() - u.useStartSimMs) / 1000 : 0;
}

ApiResult ResourceEngine::operate(const QJsonObject &args)
{
    UserRecord *u = m_ctx.state.user(args.value(QStringLiteral("uid")).toInteger());
    const QString action = args.value(QStringLiteral("action")).toString();
    if (action == QLatin1String("fail_apply")) {
        const qint64 zoneId = args.value(QStringLiteral("zone_id")).toInteger();
        if (!m_zones.exists(zoneId))
            return ApiResult::fail(RetCode::Zone, QStringLiteral("zone_id must name a zone"));
        m_failNextApply.insert(zoneId);
        return ApiResult::ok({{QStringLiteral("zone_id"), zoneId}});
    }
    if (!u)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("uid must name a user"));
    if (action == QLatin1String("error")) {
        finish(*u, kError, true, QStringLiteral("operator: error"));
    } else if (action == QLatin1String("release")) {
        finish(*u, kFree, true, QStringLiteral("operator: release"));
    } else if (action == QLatin1String("ready")) {
        if (u->resState != kApplying && u->resState != kQueue)
            return ApiResult::fail(RetCode::Resource, QStringLiteral("user is not applying or queued"));
        if (u->resState == kQueue) {
            m_zones.leave(u->zoneId, u->uid);
            m_zones.occupy(u->zoneId, u->uid);
        }
        setState(*u, kApplySuccess);
    } else {
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("action must be error, release, ready or fail_apply"));
    }
    m_ctx.commit();
    return ApiResult::ok({{QStringLiteral("res_state"), u->resState}});
}

QJsonObject ResourceEngine::zonesState() const
{
    QJsonObject out;
    for (const auto &v : m_ctx.scenario.zones()) {
        const qint64 id = v.toObject().value(QStringLiteral("zone_id")).toInteger();
        QJsonObject d = m_zones.describe(id);
        d.insert(QStringLiteral("name"), v.toObject().value(QStringLiteral("name")));
        out.insert(QString::number(id), d);
    }
    return out;
}
