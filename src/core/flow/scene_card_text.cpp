/*
 * Turns a scene entry, a user record or a state code into the strings and flags one scene card
 * shows. The functions keep no state and, apart from the write-back in `getBtnName`, only read
 * what they are given. `SceneZoneMap` fills the entry's state and billing keys, so these texts are
 * as current as its last update of the entry.
 */
#include "core/flow/scene_card_text.h"

#include "core/flow/delay_style.h"
#include "core/flow/res_state.h"
#include "core/flow/scene_charge.h"
#include "core/flow/use_time.h"
#include "core/helpers/json_decode.h"
#include "core/record/record_read.h"

#include <QJsonArray>
#include <QStringList>

namespace SceneCardText {

QString getBtnName(QJsonObject& entry)
{
    // Both keys are read before the first return, so an entry without a zone still gets its
    // `res_state` written back.
    const qint64 zone = readIntWriteBack(entry, QStringLiteral("zone_id"), 0);
    const qint64 state = readIntWriteBack(entry, QStringLiteral("res_state"), 0);
    if (zone == 0)
        return QStringLiteral("选择区服");
    if (state == resStateMap.applying)
        return QStringLiteral("资源准备中");
    if (state == resStateMap.inuse || state == resStateMap.applySuccess)
        return QStringLiteral("重新连接");
    if (state == resStateMap.queue)
        return QStringLiteral("排队中...");
    return QStringLiteral("立即进入");
}

QString getms(qint64 delay)
{
    if (delay < 0 || delay == pendingDelay || delay == unmeasuredDelay)
        return QStringLiteral("-");
    if (delay < 1)
        return QStringLiteral("<1 ms");
    return QString::number(delay) + QStringLiteral(" ms");
}

QString zoneDelayText(qint64 delay)
{
    // Just the two markers are blanked; any other negative delay still shows as "-" through
    // `getms`.
    if (delay == pendingDelay || delay == unmeasuredDelay)
        return QString();
    return getms(delay);
}

QString getFormatTime(const QJsonObject& user)
{
    const UseTime time = UseTime::fromRecord(user);
    return time.hoursText() + QStringLiteral("小时") + time.minutesText() + QStringLiteral("分钟");
}

QString zoneNameText(const QJsonObject& entry)
{
    const QString name = readText(entry, QStringLiteral("name"));
    return name.isEmpty() ? QStringLiteral("-") : name;
}

QString tagsText(const QJsonObject& entry)
{
    QStringList tags;
    const QJsonArray list = entry.value(QStringLiteral("tag_list")).toArray();
    // An item that is not a string becomes an empty text but still gets its separator.
    for (const QJsonValue& tag : list)
        tags.append(tag.toString());
    return tags.join(QStringLiteral(" • "));
}

QString iconUrl(const QJsonObject& entry, Skin skin)
{
    const QJsonValue config = entry.value(QStringLiteral("config"));
    // The config may be an object already or JSON text; text that decodes to no object gives an
    // empty one, and so no icon.
    const QJsonObject icons = config.isObject() ? config.toObject() : getJsonDecode(config.toString()).toObject();
    const bool light = skin == Skin::light;
    return readText(icons, light ? QStringLiteral("dark_icon") : QStringLiteral("light_icon"));
}

QString billingUseType(const QJsonObject& entry)
{
    return readText(entry, QStringLiteral("use_type"), SceneCharge::coinUseType);
}

QString billingModeText(const QString& useType)
{
    return useType == SceneCharge::coinUseType ? QStringLiteral("金币") : QStringLiteral("时长卡");
}

QString billingMinutes(const QJsonObject& entry)
{
    // With `use_type` "0" and a map of {"0": "50", "1": "120"} this gives "50". The map holds both
    // modes, so a mode switch needs no new map.
    const QJsonObject byMode = entry.value(QStringLiteral("charge_list_map")).toObject();
    return readText(byMode, billingUseType(entry), QStringLiteral("0"));
}

QString minutesAvailableText(const QString& minutes)
{
    return minutes + QStringLiteral(" 分钟可用");
}

QString cancelButtonText(qint64 state)
{
    if (state == resStateMap.inuse || state == resStateMap.applySuccess)
        return QStringLiteral("注销");
    if (state == resStateMap.applying || state == resStateMap.queue)
        return QStringLiteral("取消");
    return QString();
}

bool isMainButtonDimmed(qint64 state)
{
    return state == resStateMap.applying || state == resStateMap.queue;
}

bool isHighlighted(qint64 state)
{
    // Keep these states in step with `badgeText`, or a highlighted card would have an empty badge.
    // State 1 is dimmed but not highlighted; state 4 is both.
    return state == resStateMap.inuse || state == resStateMap.queue || state == resStateMap.applySuccess;
}

QString badgeText(qint64 state, const QJsonObject& user)
{
    if (state == resStateMap.inuse)
        return QStringLiteral("已使用 ") + getFormatTime(user);
    if (state == resStateMap.applySuccess)
        return QStringLiteral("资源申请成功");
    if (state == resStateMap.queue)
        return QStringLiteral("排队中...");
    return QString();
}

} // namespace SceneCardText
