// The zone page: several carriers, a round in progress, measured and failed
// delays, the two recommendations, a zone with a queue selected, both
// billing modes and a scene without zones.

#include "gallery_registry.h"

#include "core/flow/delay_style.h"
#include "core/flow/region_zones.h"
#include "ui/flow/wait_dialog.h"
#include "ui/frame/home.h"
#include "ui/home/home_model.h"
#include "ui/region/region.h"
#include "ui/region/region_model.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// Builds pictures of the zone page from fixed JSON. Each scene makes a RegionModel from a scene
// entry, gives it zones through RegionRules::splitZones, may then set delays, carrier or
// selection, and last hands it to regionOver, which lays a Region over a Home frame in the
// gallery's window. Zones with a probe address leave a round waiting, while measuredState uses
// zones without one and records the delays itself. Records are looked up by zone_id_alias, zone id
// and carrier number joined as in 104-3, so the lists must be set before a delay or a selection.
QJsonObject sampleUser()
{
    return QJsonObject{{u"uid"_s, 10001},      {u"name"_s, QStringLiteral("云端旅人")},
                       {u"coin"_s, 128},       {u"duration"_s, 95},
                       {u"res_state"_s, 0},    {u"zone_id"_s, 0},
                       {u"is_real_name"_s, 1}, {u"wx_openid"_s, u"wx-gallery"_s}};
}

QJsonObject sceneEntry()
{
    return QJsonObject{{u"scene_type"_s, 1},
                       {u"scene_name"_s, QStringLiteral("云游戏大厅")},
                       {u"zone_id"_s, 0},
                       {u"use_type"_s, u"1"_s}};
}

// `echo` empty: no probe address at all, so nothing is measured by itself.
QString dialPoints(const QString& echo)
{
    // The object is packed into a string because a zone carries its probe addresses as JSON text
    // inside the outer JSON, not as a nested object.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"rtt_ws_url"_s, echo}}).toJson(QJsonDocument::Compact));
}

QJsonObject zone(int id, const QString& name, int op, int queue, const QString& echo)
{
    QJsonObject z{
        {u"zone_id"_s, id},
        {u"scene_type"_s, 1},
        {u"name"_s, name},
        {u"operator"_s, op},
        {u"queue_no"_s, queue},
        {u"queue_desc"_s, queue > 0 ? QStringLiteral("当前排队%1人").arg(queue) : QStringLiteral("空闲，无需排队")},
        {u"pay_rule_value"_s, 2},
        {u"pay_rule_unit"_s, 1},
        {u"apply_readme"_s, QStringLiteral("每分钟消耗2金币,不足1分钟按1分钟计费")}};
    // Only a null echo leaves the key out; an empty but non-null one would still write it.
    // measuredState passes null, so its single-carrier zones have no dial_points at all.
    if (!echo.isNull())
        z.insert(u"dial_points"_s, dialPoints(echo));
    return z;
}

// Six zones over the three carriers; zone 104 serves carriers 1 and 3.
QJsonObject zoneList(const QString& echo)
{
    // Built with a null echo, so the zone has no dial_points of its own; each isp_list entry
    // brings one for its carrier instead.
    QJsonObject twoCarriers = zone(104, QStringLiteral("华中四区"), 0, 0, QString());
    twoCarriers.insert(u"isp_list"_s,
                       QJsonArray{QJsonObject{{u"operator"_s, 1}, {u"dial_points"_s, dialPoints(echo)}},
                                  QJsonObject{{u"operator"_s, 3}, {u"dial_points"_s, dialPoints(echo)}}});
    // The 0 passed as operator was only a filler. With it gone the carriers stand in isp_list
    // alone, and the scenes look the zone up as 104-1 and 104-3.
    twoCarriers.remove(u"operator"_s);
    const QJsonArray zones{zone(101, QStringLiteral("华东一区"), 1, 3, echo),
                           zone(102, QStringLiteral("华南二区"), 1, 0, echo),
                           zone(103, QStringLiteral("华北三区(高防专线)"), 1, 0, echo),
                           twoCarriers,
                           zone(105, QStringLiteral("西南五区"), 1, 12, echo),
                           zone(201, QStringLiteral("北京移动一区"), 2, 0, echo),
                           zone(301, QStringLiteral("上海联通一区"), 3, 1, echo)};
    return QJsonObject{{u"zone_group"_s, QJsonArray{QJsonObject{{u"type"_s, 0}, {u"zone_list"_s, zones}}}}};
}

// The main frame under the popup, and a zone page over it on the given state.
Region* regionOver(QWidget* window, RegionModel* state)
{
    auto* home = new Home(window, HomeCallbacks{}, sampleUser());
    home->setGeometry(window->rect());
    home->show();
    auto* region = new Region(home, home->model(), state);
    region->setGeometry(home->rect());
    region->show();
    region->raise();
    return region;
}

RegionModel* stateFor(const QJsonObject& entry)
{
    return new RegionModel(entry, sampleUser(), nullptr);
}

// Lists loaded from zones without probe address: no round runs, the delays
// come from the scene.
RegionModel* measuredState(const QJsonObject& entry)
{
    RegionModel* state = stateFor(entry);
    state->setZoneLists(RegionRules::splitZones(zoneList(QString())));
    // For carrier 1, zone 101 is quickest at 12 but has 3 people waiting, while 104 at 33 is the
    // quickest without a queue, so speed and queue point to different zones. 105-1 is the failed
    // measurement.
    const QList<QPair<QString, int>> delays = {
        {u"101-1"_s, 12}, {u"102-1"_s, 45}, {u"103-1"_s, 80}, {u"104-1"_s, 33}, {u"105-1"_s, unmeasuredDelay},
        {u"201-2"_s, 18}, {u"104-3"_s, 33}, {u"301-3"_s, 61}};
    for (const auto& [alias, delay] : delays) {
        for (const QList<QJsonObject>& records : state->zones().byOperator) {
            for (const QJsonObject& record : records) {
                // An alias that matches no record is passed over silently, so a new entry in the
                // table needs a zone in zoneList that yields it.
                if (record.value(u"zone_id_alias"_s).toString() == alias)
                    state->recordDelay(alias, delay, record);
            }
        }
    }
    return state;
}

// Returns a copy of the first match, or an empty object when no list holds the alias; the scenes
// pass the result on unchecked.
QJsonObject recordOf(const RegionModel& state, const QString& alias)
{
    for (const QList<QJsonObject>& records : state.zones().byOperator) {
        for (const QJsonObject& record : records) {
            if (record.value(u"zone_id_alias"_s).toString() == alias)
                return record;
        }
    }
    return {};
}

} // namespace

GALLERY_SCENE(region_measuring, [](QWidget* window) -> void {
    RegionModel* state = stateFor(sceneEntry());
    // Nobody listens there: every probe of the round is still waiting.
    state->setZoneLists(RegionRules::splitZones(zoneList(u"ws://127.0.0.1:9/echo"_s)));
    regionOver(window, state);
});

GALLERY_SCENE(region_measuring_partly, [](QWidget* window) -> void {
    RegionModel* state = stateFor(sceneEntry());
    state->setZoneLists(RegionRules::splitZones(zoneList(u"ws://127.0.0.1:9/echo"_s)));
    // One zone has a result of 0 and the next one has failed, while no result is recorded for the
    // others. Both calls need the lists set above, since recordOf searches them.
    state->recordDelay(u"102-1"_s, 0, recordOf(*state, u"102-1"_s));
    state->recordDelay(u"101-1"_s, unmeasuredDelay, recordOf(*state, u"101-1"_s));
    regionOver(window, state);
});

GALLERY_SCENE(region_measured_queue_selected, [](QWidget* window) -> void {
    RegionModel* state = measuredState(sceneEntry());
    // Zone 101 is the one to pick here because its queue_no is 3.
    state->selectCard(recordOf(*state, u"101-1"_s));
    regionOver(window, state);
});

GALLERY_SCENE(region_coins_second_carrier, [](QWidget* window) -> void {
    QJsonObject entry = sceneEntry();
    entry.insert(u"use_type"_s, u"0"_s);
    RegionModel* state = measuredState(entry);
    state->setUseType(u"0"_s);
    // The carrier is switched before the card is chosen, as 104-3 is a record of carrier 3.
    state->setOperator(u"3"_s);
    state->selectCard(recordOf(*state, u"104-3"_s));
    regionOver(window, state);
});

GALLERY_SCENE(region_no_zones, [](QWidget* window) -> void {
    RegionModel* state = stateFor(sceneEntry());
    state->setZoneLists(RegionRules::splitZones(QJsonObject{}));
    regionOver(window, state);
});

GALLERY_SCENE(region_wait_dialog, [](QWidget* window) -> void {
    RegionModel* state = measuredState(sceneEntry());
    state->selectCard(recordOf(*state, u"101-1"_s));
    Region* region = regionOver(window, state);
    // The dialog and its note both read the selection at this moment, so selectCard has to come
    // first. Confirming does nothing here.
    WaitDialog::open(region, state->selected(),
                     RegionRules::connectNote(state->useType(), state->selected(), state->user()), [] {});
});
