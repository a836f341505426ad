#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The zone page's rules over one scene's zones: zone records per carrier, the
// selection, the probe round's plan and the texts of its cards.
namespace RegionRules {

// Width of one carrier tab; the tab row is this wide per carrier with zones.
inline constexpr int tabWidth = 71;

// The carrier codes in tab order ("1" 电信区, "2" 移动区, "3" 联通区).
QStringList carriers();

struct ZoneLists {
    // Zone records by carrier code; all three codes are always present.
    QMap<QString, QList<QJsonObject>> byOperator;
    // Aliases of the records made from zones without carrier list.
    QSet<QString> plainAliases;
    // Set when a zone without carrier list names no known carrier: loading
    // stops there and no list is kept.
    QString error;
};

// Zone records from zorelist's answer (groups of type 0). A zone without
// carrier list is one record under its own `operator`; a zone with one is a
// copy per entry of carrier 1, 2 or 3 with that entry's `operator` and
// `dial_points` (other entries are dropped). Every record carries `operator`
// as text and `zone_id_alias` = zone id + "-" + carrier.
ZoneLists splitZones(const QJsonObject& zorelistBody);

// The carrier shows a tab: it has at least one zone record.
bool isShowClass(const ZoneLists& lists, const QString& op);
// The tab row's width: `tabWidth` for each carrier with zones.
int getTabWidth(const ZoneLists& lists);

// What the page starts with for a scene entry that already has a zone: the
// entry as the selected record, its carrier and its billing mode.
struct CurZone {
    QJsonObject selected;
    QString op;
    QString useType;
};
std::optional<CurZone> initCurZone(const QJsonObject& sceneEntry);

// After loading: the record of a zone without carrier list whose alias is the
// selected record's, to be selected again with its fresh fields.
std::optional<QJsonObject> zoneToReselect(const ZoneLists& lists, const QJsonObject& selected);

// The selected record after choosing `zoneRecord`: a copy of `selected` with the
// zone's `zone_id`, `name`, `operator`, `zone_id_alias`, `delay_time`,
// `queue_no`, `apply_readme` (a key the zone lacks is dropped) and
// `pay_rule_unit`, `pay_rule_value` (1 when missing).
QJsonObject selZone(const QJsonObject& selected, const QJsonObject& zoneRecord);

// A click on a zone card or a recommendation card: the record takes the
// card's current delay (from the delays map) as its `delay_time`, then is
// selected with `selZone`.
QJsonObject selZoneFromCard(const QJsonObject& selected, QJsonObject record, const QHash<QString, int>& delays);

// A zone is selected, so "确定" can apply.
bool hasSelectedZone(const QJsonObject& selected);

// One probe of a round.
struct ProbeStart {
    QString alias;
    QString address;
    QJsonObject record;
};
struct ProbePlan {
    QList<ProbeStart> starts;
    // Set when a record has no `dial_points` or no `rtt_ws_url`: the round
    // stops there, and the records after it are not measured.
    QString error;
};
// The probes of one round, carriers "1", "2", "3" in order.
ProbePlan speedTestPlan(const ZoneLists& lists);

// A record's delay from the page's delays map (alias to delay). A record with
// no entry has never been measured.
int delayOf(const QHash<QString, int>& delays, const QString& alias);

// A zone card's delay: "测速中..." pending, "测速异常" unmeasured, " <1 ms"
// for 0, else "N ms".
QString delayText(int delay);

// "连接说明": with coins the selected zone's `apply_readme` ("-" when missing),
// with the time card "剩余时长" + the user's `duration` + "分钟".
QString connectNote(const QString& useType, const QJsonObject& selected, const QJsonObject& user);

} // namespace RegionRules
