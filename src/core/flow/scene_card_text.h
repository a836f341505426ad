#pragma once

#include "core/theme/skin.h"

#include <QJsonObject>
#include <QString>

// The texts and looks of one scene card of the home page, from its scene entry
// (see SceneZoneMap) and the page's user record.
namespace SceneCardText {

// The main button: "选择区服" without zone, then by state: 1 "资源准备中",
// 2 and 6 "重新连接", 4 "排队中...", any other "立即进入". A missing
// `zone_id` or `res_state` is written back as 0.
QString getBtnName(QJsonObject& entry);

// A delay as the card writes it: "-" for a negative or not-a-delay value,
// "<1 ms" below 1, else "N ms".
QString getms(qint64 delay);

// The zone row's delay: nothing while unmeasured or pending, else `getms`.
QString zoneDelayText(qint64 delay);

// Use time as "HH小时MM分钟" from the record's `use_time` (seconds); 100 hours
// or more keep all their hour digits.
QString getFormatTime(const QJsonObject& user);

// The zone row's name: the zone `name`, "-" when empty.
QString zoneNameText(const QJsonObject& entry);

// The head's subtitle: `tag_list` joined with " • ".
QString tagsText(const QJsonObject& entry);

// The scene icon's address from the `config` text: its `dark_icon` in the
// light theme, its `light_icon` otherwise; empty when the config has none.
QString iconUrl(const QJsonObject& entry, Skin skin);

// The entry's billing mode: its `use_type`, "0" (coins) when missing.
QString billingUseType(const QJsonObject& entry);

// The billing chip: "金币" for use type "0", "时长卡" otherwise.
QString billingModeText(const QString& useType);

// The billing row's minutes: `charge_list_map` under `billingUseType`, "0"
// when the map has no such entry.
QString billingMinutes(const QJsonObject& entry);

// Minutes of a billing row or option: "N 分钟可用".
QString minutesAvailableText(const QString& minutes);

// The cancel button before the main button: "注销" in states 2 and 6,
// "取消" in 1 and 4, none (empty) otherwise.
QString cancelButtonText(qint64 state);

// States 1 and 4: the main button is dimmed and starts nothing.
bool isMainButtonDimmed(qint64 state);

// States 2, 4 and 6: the card is highlighted and carries a badge.
bool isHighlighted(qint64 state);

// The badge: 2 "已使用 " + the use time, 6 "资源申请成功", 4 "排队中...";
// empty in other states.
QString badgeText(qint64 state, const QJsonObject& user);

} // namespace SceneCardText
