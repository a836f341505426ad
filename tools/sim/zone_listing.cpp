/*
 * Builds the scene list and the grouped zone list for clients. The fixed facts come from the
 * scenario, while queue lengths, free machines and hidden probe addresses are asked from
 * ZoneRuntime at each call, so the answers follow the current state. zonelist() filters and
 * groups, zoneForClient() shapes one zone, and dialPoints() adds a probe address for each network
 * operator. Nothing here changes state.
 */
#include "zone_listing.h"

#include "sim_context.h"
#include "zone_runtime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

namespace {

// For fields whose value is JSON wrapped in a text: the client has to parse that text a second
// time.
QString jsonText(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Lets a scene type match whether it is written as 3 or "3". Values that are neither number nor
// text become an empty text.
QString textOf(const QJsonValue& v)
{
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

} // namespace

ZoneListing::ZoneListing(SimContext& ctx, const ZoneRuntime& zones)
    : m_ctx(ctx)
    , m_zones(zones)
{
}

ApiResult ZoneListing::bizscenelist(const ApiCall&) const
{
    QJsonArray list;
    for (const auto& v : m_ctx.scenario.scenes()) {
        const QJsonObject s = v.toObject();
        // The icon paths are made absolute here because a client reads them out of the config
        // text, apart from the address it called.
        const QJsonObject icons{
            {QStringLiteral("dark_icon"), m_ctx.absoluteUrl(s.value(QStringLiteral("dark_icon")).toString())},
            {QStringLiteral("light_icon"), m_ctx.absoluteUrl(s.value(QStringLiteral("light_icon")).toString())}};
        list.append(QJsonObject{{QStringLiteral("scene_type"), s.value(QStringLiteral("scene_type"))},
                                {QStringLiteral("scene_name"), s.value(QStringLiteral("scene_name"))},
                                {QStringLiteral("tag_list"), s.value(QStringLiteral("tag_list"))},
                                {QStringLiteral("config"), jsonText(icons)}});
    }
    return ApiResult::ok({{QStringLiteral("list"), list}});
}

QString ZoneListing::dialPoints(qint64 zoneId, int op) const
{
    // The loopback address means the client must reach the echo port on its own machine. The path
    // names zone and operator, so zone 7 with operator 2 gets /echo/7/2.
    const QString url = QStringLiteral("ws://127.0.0.1:%1/echo/%2/%3").arg(m_ctx.echoPort).arg(zoneId).arg(op);
    return jsonText({{QStringLiteral("rtt_ws_url"), url}});
}

QJsonObject ZoneListing::zoneForClient(const QJsonObject& zone) const
{
    const qint64 id = zone.value(QStringLiteral("zone_id")).toInteger();
    const qint64 queue = m_zones.queueLength(id);
    const bool idle = m_zones.hasFreeMachine(id);
    const bool probe = !m_zones.dialPointsHidden(id);
    // The description follows the free machines, not the queue: with no machine free and nobody
    // waiting it says that 0 people are queueing, not that the zone is idle.
    QJsonObject out{{QStringLiteral("zone_id"), id},
                    {QStringLiteral("scene_type"), zone.value(QStringLiteral("scene_type"))},
                    {QStringLiteral("name"), zone.value(QStringLiteral("name"))},
                    {QStringLiteral("queue_no"), queue},
                    {QStringLiteral("queue_desc"),
                     idle ? QStringLiteral("空闲，无需排队") : QStringLiteral("当前排队%1人").arg(queue)},
                    {QStringLiteral("pay_rule_value"), zone.value(QStringLiteral("pay_rule_value")).toInt()},
                    {QStringLiteral("pay_rule_unit"), zone.value(QStringLiteral("pay_rule_unit")).toInt()},
                    {QStringLiteral("apply_readme"), zone.value(QStringLiteral("apply_readme")).toString()}};
    const QJsonArray isps = zone.value(QStringLiteral("isp_list")).toArray();
    // A zone without an operator list carries one operator, 1 by default, and its probe address at
    // the top level, along with an empty isp_list. Otherwise both appear only inside the list
    // entries.
    if (isps.isEmpty()) {
        const int op = zone.value(QStringLiteral("operator")).toInt(1);
        out.insert(QStringLiteral("operator"), op);
        // For a hidden probe the key is left out altogether, not sent empty.
        if (probe)
            out.insert(QStringLiteral("dial_points"), dialPoints(id, op));
        out.insert(QStringLiteral("isp_list"), QJsonArray());
        return out;
    }
    QJsonArray list;
    for (const auto& v : isps) {
        const int op = v.toObject().value(QStringLiteral("operator")).toInt();
        QJsonObject entry{{QStringLiteral("operator"), op}};
        if (probe)
            entry.insert(QStringLiteral("dial_points"), dialPoints(id, op));
        list.append(entry);
    }
    out.insert(QStringLiteral("isp_list"), list);
    return out;
}

ApiResult ZoneListing::zonelist(const ApiCall& call) const
{
    if (call.body.value(QStringLiteral("access_key")).toString() != m_ctx.options.accessKey)
        return ApiResult::fail(RetCode::BadAccessKey, QStringLiteral("无效的access_key"));
    // The presence of the key decides, not its value: an empty scene_type still filters and
    // matches only zones whose own type reads as empty.
    const bool filtered = call.body.contains(QStringLiteral("scene_type"));
    const QString scene = textOf(call.body.value(QStringLiteral("scene_type")));
    // The map sorts by group type, so groups come out in ascending order and zones keep the
    // scenario's order within them. Zones of types 2, 0 and 2 give group 0 with one zone, then
    // group 2 with two.
    QMap<int, QJsonArray> groups;
    for (const auto& v : m_ctx.scenario.zones()) {
        const QJsonObject z = v.toObject();
        if (filtered && textOf(z.value(QStringLiteral("scene_type"))) != scene)
            continue;
        // A zone without a group_type lands in group 0. Groups are created on first use, so none
        // is ever empty, and a filter that matches nothing gives an empty zone_group.
        groups[z.value(QStringLiteral("group_type")).toInt(0)].append(zoneForClient(z));
    }
    QJsonArray out;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        out.append(QJsonObject{{QStringLiteral("type"), it.key()}, {QStringLiteral("zone_list"), it.value()}});
    return ApiResult::ok({{QStringLiteral("zone_group"), out}});
}
