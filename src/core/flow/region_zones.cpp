/*
 * Turns the zone list answer into records per carrier and derives from them the tabs, the selected
 * zone and the speed test. splitZones() has to run first: it gives each record the alias by which
 * delays and reselection find it later. A choice then passes through selZone(), which merges the
 * record into the selection. The functions take their data as arguments and return new values, so
 * the caller holds the lists, the delays and the selection.
 */
#include "core/flow/region_zones.h"

#include "core/flow/delay_style.h"
#include "core/flow/scene_charge.h"
#include "core/helpers/json_decode.h"
#include "core/record/record_read.h"

#include <QJsonArray>

namespace {

const QString zoneIdKey = QStringLiteral("zone_id");
const QString operatorKey = QStringLiteral("operator");
const QString aliasKey = QStringLiteral("zone_id_alias");
const QString dialPointsKey = QStringLiteral("dial_points");

bool isCarrier(qint64 op)
{
    return op >= 1 && op <= 3;
}

// Zone 12 for carrier 2 gets the operator "2" and the alias "12-2". The operator becomes text even
// when it came as a number, matching the keys of `byOperator`.
QJsonObject zoneRecord(QJsonObject zone, qint64 op)
{
    const QString code = QString::number(op);
    zone.insert(operatorKey, code);
    zone.insert(aliasKey, QString(readText(zone, zoneIdKey) + QLatin1Char('-') + code));
    return zone;
}

// Adds the records of one zone; false when it names no known carrier.
bool addZone(RegionRules::ZoneLists& lists, const QJsonObject& zone)
{
    const QJsonArray isp = zone.value(QStringLiteral("isp_list")).toArray();
    // A zone without `isp_list` serves the single carrier it names itself and yields one record.
    if (isp.isEmpty()) {
        const qint64 op = readInt(zone, operatorKey, 0);
        if (!isCarrier(op))
            return false;
        const QJsonObject record = zoneRecord(zone, op);
        // Only these plain zones are noted here; zoneToReselect() answers for no others.
        lists.plainAliases.insert(record.value(aliasKey).toString());
        lists.byOperator[QString::number(op)].append(record);
        return true;
    }
    for (const QJsonValue& value : isp) {
        const QJsonObject entry = value.toObject();
        const qint64 op = readInt(entry, operatorKey, 0);
        // An unknown carrier inside the list is passed over, while on a plain zone it makes the
        // whole split fail.
        if (!isCarrier(op))
            continue;
        // A zone 12 listing carriers 1 and 3 becomes two records, "12-1" and "12-3", with the same
        // `zone_id`; only the alias tells them apart.
        QJsonObject copy = zone;
        // An entry without dial points yields an undefined value, and inserting that removes the
        // key, so the zone's own points are not used for this carrier.
        copy.insert(dialPointsKey, entry.value(dialPointsKey));
        lists.byOperator[QString::number(op)].append(zoneRecord(copy, op));
    }
    return true;
}

RegionRules::ZoneLists emptyLists()
{
    // Each carrier gets its key up front, so one without zones still has an empty list.
    RegionRules::ZoneLists lists;
    for (const QString& op : RegionRules::carriers())
        lists.byOperator.insert(op, {});
    return lists;
}

std::optional<QString> probeAddress(const QJsonObject& record)
{
    const QJsonValue points = record.value(dialPointsKey);
    if (points.isUndefined() || points.isNull())
        return std::nullopt;
    // The points may arrive as an object or as JSON text of one; both end up as an object here.
    const QJsonObject decoded = points.isObject() ? points.toObject() : getJsonDecode(points.toString()).toObject();
    const QJsonValue url = decoded.value(QStringLiteral("rtt_ws_url"));
    if (url.isUndefined() || url.isNull())
        return std::nullopt;
    return url.toString();
}

} // namespace

namespace RegionRules {

QStringList carriers()
{
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
}

ZoneLists splitZones(const QJsonObject& zorelistBody)
{
    ZoneLists lists = emptyLists();
    const QJsonArray groups = zorelistBody.value(QStringLiteral("zone_group")).toArray();
    for (const QJsonValue& group : groups) {
        const QJsonObject g = group.toObject();
        // The default -1 makes a group without a type be skipped instead of passing for type 0.
        if (readInt(g, QStringLiteral("type"), -1) != 0)
            continue;
        const QJsonArray zones = g.value(QStringLiteral("zone_list")).toArray();
        for (const QJsonValue& value : zones) {
            const QJsonObject zone = value.toObject();
            if (addZone(lists, zone))
                continue;
            // Fresh lists drop the zones gathered so far, so the caller gets either a full split
            // or an error with empty lists.
            ZoneLists failed = emptyLists();
            failed.error = QStringLiteral("zone ") + readText(zone, zoneIdKey)
                + QStringLiteral(" has no known operator: ") + readText(zone, operatorKey);
            return failed;
        }
    }
    return lists;
}

bool isShowClass(const ZoneLists& lists, const QString& op)
{
    return !lists.byOperator.value(op).isEmpty();
}

int getTabWidth(const ZoneLists& lists)
{
    int width = 0;
    // Carriers without zones take no room: with zones for two of the three the width is twice
    // `tabWidth`.
    for (const QString& op : carriers())
        width += isShowClass(lists, op) ? tabWidth : 0;
    return width;
}

std::optional<CurZone> initCurZone(const QJsonObject& sceneEntry)
{
    // A missing, zero or negative id means that the scene has no current zone.
    if (readInt(sceneEntry, zoneIdKey, 0) <= 0)
        return std::nullopt;
    return CurZone{sceneEntry, readText(sceneEntry, operatorKey), readText(sceneEntry, QStringLiteral("use_type"))};
}

std::optional<QJsonObject> zoneToReselect(const ZoneLists& lists, const QJsonObject& selected)
{
    const QString alias = readText(selected, aliasKey);
    // A selection without an alias, or one made from an `isp_list` entry, is not reselected.
    // Otherwise the record from the given lists is returned, with its present values.
    if (alias.isEmpty() || !lists.plainAliases.contains(alias))
        return std::nullopt;
    for (const QList<QJsonObject>& records : lists.byOperator) {
        for (const QJsonObject& record : records) {
            if (record.value(aliasKey).toString() == alias)
                return record;
        }
    }
    return std::nullopt;
}

QJsonObject selZone(const QJsonObject& selected, const QJsonObject& zoneRecord)
{
    static const QStringList copiedKeys = {zoneIdKey,
                                           QStringLiteral("name"),
                                           operatorKey,
                                           aliasKey,
                                           QStringLiteral("delay_time"),
                                           QStringLiteral("queue_no"),
                                           QStringLiteral("apply_readme")};
    QJsonObject next = selected;
    for (const QString& key : copiedKeys) {
        // A key the new record lacks is removed, or the previous zone's value would stay: a
        // selection with `queue_no` 3 loses it when the new record has none. Keys outside the list
        // are left as they were.
        if (zoneRecord.contains(key))
            next.insert(key, zoneRecord.value(key));
        else
            next.remove(key);
    }
    // The pay rule keys are not removed but fall back to 1, so the result always holds both.
    for (const QString& key : {QStringLiteral("pay_rule_unit"), QStringLiteral("pay_rule_value")})
        next.insert(key, hasKey(zoneRecord, key) ? zoneRecord.value(key) : QJsonValue(1));
    return next;
}

QJsonObject selZoneFromCard(const QJsonObject& selected, QJsonObject record, const QHash<QString, int>& delays)
{
    // The measured delay has to be in the record before selZone() copies it. The record is taken
    // by value, so the caller's lists do not change.
    record.insert(QStringLiteral("delay_time"), delayOf(delays, record.value(aliasKey).toString()));
    return selZone(selected, record);
}

bool hasSelectedZone(const QJsonObject& selected)
{
    return readInt(selected, zoneIdKey, 0) != 0;
}

ProbePlan speedTestPlan(const ZoneLists& lists)
{
    ProbePlan plan;
    // Going through carriers() fixes the order of the probes: carrier 1 first, then 2 and 3.
    for (const QString& op : carriers()) {
        for (const QJsonObject& record : lists.byOperator.value(op)) {
            const QString alias = record.value(aliasKey).toString();
            const std::optional<QString> address = probeAddress(record);
            // The first zone without an address ends the planning; the probes found before it stay
            // in the plan beside the error.
            if (!address) {
                plan.error = QStringLiteral("no rtt_ws_url for zone ") + alias;
                return plan;
            }
            plan.starts.append({alias, *address, record});
        }
    }
    return plan;
}

int delayOf(const QHash<QString, int>& delays, const QString& alias)
{
    // An alias with no entry counts as never measured, which delayText() words as an abnormal
    // test.
    return delays.value(alias, unmeasuredDelay);
}

QString delayText(int delay)
{
    // The two marker values are tested first, as they would otherwise be printed as milliseconds.
    // A delay of 0 gets its own text because whole milliseconds cannot express less than one.
    if (delay == pendingDelay)
        return QStringLiteral("测速中...");
    if (delay == unmeasuredDelay)
        return QStringLiteral("测速异常");
    if (delay == 0)
        return QStringLiteral(" <1 ms");
    return QString::number(delay) + QStringLiteral(" ms");
}

QString connectNote(const QString& useType, const QJsonObject& selected, const QJsonObject& user)
{
    // Zones paid by coin show their readme, or "-" without one. For any other use type the user's
    // remaining minutes are shown, so a duration of 30 gives "剩余时长30分钟" and a missing one counts
    // as 0.
    if (useType == SceneCharge::coinUseType)
        return readText(selected, QStringLiteral("apply_readme"), QStringLiteral("-"));
    return QStringLiteral("剩余时长") + QString::number(readInt(user, QStringLiteral("duration"), 0))
        + QStringLiteral("分钟");
}

} // namespace RegionRules
