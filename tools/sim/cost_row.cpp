/*
 * Builds the JSON record of one session, where use type 0 means coins and any other value a time
 * card, for the rule text and cost_type alike.
 */
#include "cost_row.h"

#include "sim_clock.h"

QString CostRow::payRule(const QJsonObject& zone, int useType)
{
    if (useType != 0)
        return QStringLiteral("时长卡");
    // Missing zone fields read as 0; a value of 3 and a unit of 15 give "3金币/15分钟".
    return QStringLiteral("%1金币/%2分钟")
        .arg(zone.value(QStringLiteral("pay_rule_value")).toInt())
        .arg(zone.value(QStringLiteral("pay_rule_unit")).toInt());
}

QJsonObject CostRow::make(const QString& id, const QJsonObject& zone, int useType, qint64 value, qint64 applyEpochMs,
                          qint64 releaseEpochMs)
{
    // Also serves as update_time, so a record counts as last changed when its session ended.
    const QString released = SimClock::text(releaseEpochMs);
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("zone_name"), zone.value(QStringLiteral("name")).toString()},
                       {QStringLiteral("apply_time"), SimClock::text(applyEpochMs)},
                       {QStringLiteral("release_time"), released},
                       {QStringLiteral("pay_rule"), payRule(zone, useType)},
                       {QStringLiteral("cost_type"), useType == 0 ? 1 : 2},
                       {QStringLiteral("value"), value},
                       {QStringLiteral("update_time"), released}};
}
