/*
 * Keeps one JSON entry per scene and decides which zone that entry shows. After `load`,
 * `speedTestTargets` puts zones on the entries provisionally and returns the probes to run; each
 * result comes back through `onProbeResult`, which compares queue and delay with the zone shown. A
 * pin overrides that contest. Whenever an entry's zone changes, `setSceneZoneMap` must follow,
 * because state and coin minutes depend on the zone. `load` has to come first, since zones of
 * scenes not in the map are dropped, and the two user records should be set before the calls that
 * derive texts from them.
 */
#include "core/flow/scene_zone_map.h"

#include "core/flow/delay_style.h"
#include "core/flow/flow_rules.h"
#include "core/flow/res_state.h"
#include "core/flow/scene_charge.h"
#include "core/helpers/json_decode.h"
#include "core/record/record_read.h"

#include <QSet>

namespace {

const QString zoneIdKey = QStringLiteral("zone_id");
const QString sceneTypeKey = QStringLiteral("scene_type");
const QString delayKey = QStringLiteral("delay_time");
const QString queueKey = QStringLiteral("queue_no");
const QString resStateKey = QStringLiteral("res_state");
const QString operatorKey = QStringLiteral("operator");
const QString aliasKey = QStringLiteral("zone_id_alias");
const QString dialPointsKey = QStringLiteral("dial_points");
const QString showFeeKey = QStringLiteral("show_fee");
const QString useTypeKey = QStringLiteral("use_type");

// The queue length of a scene without zone, and of a zone that names none:
// any real queue is shorter.
constexpr qint64 unknownQueue = 99999;

qint64 queueOf(const QJsonObject& zone)
{
    // A zone without `queue_no` ties with a scene's initial entry, so the delay then decides
    // between them.
    return readInt(zone, queueKey, unknownQueue);
}

QJsonObject decodeDialPoints(const QJsonValue& value)
{
    // The points may be an object or JSON text. Text that decodes to no object gives an empty one,
    // and so an empty probe address.
    if (value.isObject())
        return value.toObject();
    return getJsonDecode(value.toString()).toObject();
}

// The zones of every group of type 0, in order; a missing zone is an empty map.
QList<QJsonObject> usedZones(const QJsonObject& zorelistBody)
{
    QList<QJsonObject> zones;
    const QJsonArray groups = zorelistBody.value(QStringLiteral("zone_group")).toArray();
    for (const QJsonValue& group : groups) {
        const QJsonObject g = group.toObject();
        // The default of -1 leaves out a group that has no `type`; a default of 0 would let it in.
        if (readInt(g, QStringLiteral("type"), -1) != 0)
            continue;
        const QJsonArray list = g.value(QStringLiteral("zone_list")).toArray();
        for (const QJsonValue& zone : list)
            zones.append(zone.toObject());
    }
    return zones;
}

// Readies a zone for its probe: its first carrier entry, when that names an
// operator, gives the probe address and the operator; else the zone's own do.
HomeProbeTarget prepareProbe(QJsonObject zone)
{
    const QJsonArray isp = zone.value(QStringLiteral("isp_list")).toArray();
    const QJsonObject first = isp.isEmpty() ? QJsonObject() : isp.first().toObject();
    // `source` may refer to `zone` itself, so the operator and dial points are copied out before
    // the inserts below change `zone`.
    const QJsonObject& source = hasKey(first, operatorKey) ? first : zone;
    const QString op = readText(source, operatorKey);
    const QJsonObject dialPoints = decodeDialPoints(source.value(dialPointsKey));
    const QString zoneId = readText(zone, zoneIdKey);
    // Zone 12 under operator 2 becomes "12-2". `onProbeResult` finds the offered record by this
    // alias, so its form must stay the same for the whole round.
    zone.insert(aliasKey, QString(zoneId + QLatin1Char('-') + op));
    zone.insert(operatorKey, op);
    zone.insert(delayKey, pendingDelay);
    return {readText(dialPoints, QStringLiteral("rtt_ws_url")), zoneId, zone};
}

QJsonObject initialEntry(QJsonObject scene, const QJsonObject& user)
{
    const QString cardMinutes = QString::number(readInt(user, QStringLiteral("duration"), 0));
    // No zone means no pay rule yet, so the coin option has no minutes until `setSceneZoneMap`
    // first runs. The card minutes depend on the user alone and are known now.
    const QString noMinutes = QStringLiteral("-");
    scene.insert(zoneIdKey, 0);
    scene.insert(delayKey, unmeasuredDelay);
    scene.insert(QStringLiteral("name"), QString());
    scene.insert(queueKey, unknownQueue);
    scene.insert(showFeeKey, false);
    scene.insert(resStateKey, 0);
    scene.insert(useTypeKey, SceneCharge::initialUseType(user));
    scene.insert(QStringLiteral("charge_list"), SceneCharge::chargeList(noMinutes, cardMinutes));
    scene.insert(QStringLiteral("charge_list_map"), SceneCharge::chargeListMap(noMinutes, cardMinutes));
    scene.insert(aliasKey, QString());
    return scene;
}

} // namespace

void SceneZoneMap::load(const QJsonArray& list, const QJsonObject& user)
{
    m_sceneList.clear();
    m_entries.clear();
    m_zonesByScene.clear();
    // Pins are dropped only here; neither a new probe round nor a user record that has become free
    // removes one.
    m_pinned.clear();
    for (const QJsonValue& value : list) {
        const QJsonObject scene = value.toObject();
        const QString sceneType = readText(scene, sceneTypeKey);
        // A repeated scene type keeps its first place in the order and gets no second card, while
        // its later record replaces the entry. The test must run before the insert.
        if (!m_entries.contains(sceneType))
            m_sceneList.append(sceneType);
        m_entries.insert(sceneType, initialEntry(scene, user));
    }
}

QList<HomeProbeTarget> SceneZoneMap::speedTestTargets(const QJsonObject& zorelistBody, qint64 heldZoneId)
{
    const QList<QJsonObject> zones = usedZones(zorelistBody);
    QList<HomeProbeTarget> targets;
    QSet<QString> heldScenes;
    // Every zone started becomes its scene's zone for now; the billing texts
    // are brought up to date once at the end, not once per zone (a hundred
    // zones over twenty scenes would otherwise hold the event loop).
    auto start = [&](const QJsonObject& zone) {
        HomeProbeTarget target = prepareProbe(zone);
        // A zone whose scene is not in the map yields no probe and is not remembered as offered.
        if (!copyIntoScene(target.zone))
            return;
        m_zonesByScene[readText(target.zone, sceneTypeKey)].append(target.zone);
        targets.append(std::move(target));
    };
    // Offers of the previous round go first, so `keepHeldZone` can put back only zones from the
    // current answer.
    m_zonesByScene.clear();
    if (heldZoneId > 0) {
        // The held id may occur in several scenes, so the search goes on after a match. Each scene
        // found is pinned and left out of the second pass, which keeps its other zones from being
        // probed.
        for (const QJsonObject& zone : zones) {
            if (readInt(zone, zoneIdKey, 0) != heldZoneId)
                continue;
            const QString sceneType = readText(zone, sceneTypeKey);
            heldScenes.insert(sceneType);
            m_pinned.insert(sceneType, heldZoneId);
            start(zone);
        }
    }
    for (const QJsonObject& zone : zones) {
        const QString sceneType = readText(zone, sceneTypeKey);
        // Each start overwrites the one before, so a scene with several zones shows the last one
        // listed, pending, until results come in.
        if (!heldScenes.contains(sceneType) && m_entries.contains(sceneType))
            start(zone);
    }
    // Runs after the loops because `keepHeldZone` looks through the offers they have just stored.
    if (!targets.isEmpty())
        setSceneZoneMap(m_frameRecord);
    return targets;
}

bool SceneZoneMap::onProbeResult(QJsonObject zone, int delay)
{
    zone.insert(delayKey, delay);
    const QString sceneType = readText(zone, sceneTypeKey);
    if (!m_entries.contains(sceneType))
        return false;
    const QString alias = readText(zone, aliasKey);
    // The offer gets its delay even when the zone loses the contest, so a later `keepHeldZone` can
    // put it back with the measured value.
    for (QJsonObject& offered : m_zonesByScene[sceneType]) {
        if (readText(offered, aliasKey) == alias)
            offered.insert(delayKey, delay);
    }
    const QJsonObject& shown = m_entries[sceneType];
    // A held or applied zone stays on its card; its own delay still shows.
    if (const qint64 pinned = pinnedZone(sceneType); pinned > 0) {
        // The card must already show the pinned zone, and the result must be for it. The return
        // value is then true although only the zone's own fields were refreshed.
        const bool sameZone = readInt(zone, zoneIdKey, 0) == pinned && readInt(shown, zoneIdKey, 0) == pinned;
        return sameZone && initSceneZone(zone);
    }
    const qint64 shownQueue = queueOf(shown);
    const qint64 queue = queueOf(zone);
    // With queue 5 and 40 ms shown, queue 4 at 200 ms wins, queue 5 at 30 ms wins, and queue 6 at
    // 5 ms loses. An exact tie leaves the card as it is.
    const bool shorterQueue = shownQueue > queue;
    const bool fasterAtEqualQueue = shownQueue == queue && readInt(shown, delayKey, unmeasuredDelay) > delay;
    if (!shorterQueue && !fasterAtEqualQueue)
        return false;
    return initSceneZone(zone);
}

bool SceneZoneMap::initSceneZone(const QJsonObject& zone)
{
    if (!copyIntoScene(zone))
        return false;
    setSceneZoneMap(m_frameRecord);
    return true;
}

bool SceneZoneMap::copyIntoScene(const QJsonObject& zone)
{
    const QString sceneType = readText(zone, sceneTypeKey);
    if (!m_entries.contains(sceneType))
        return false;
    // Only these zone fields move. The scene's own keys, such as `use_type` and `show_fee`, stay,
    // so the chosen billing mode survives a zone change. State and billing texts are not refreshed
    // here.
    static const QStringList copiedKeys = {zoneIdKey,
                                           delayKey,
                                           QStringLiteral("name"),
                                           queueKey,
                                           operatorKey,
                                           aliasKey,
                                           QStringLiteral("pay_rule_unit"),
                                           QStringLiteral("pay_rule_value"),
                                           QStringLiteral("apply_readme")};
    QJsonObject& entry = m_entries[sceneType];
    // A key the new zone lacks must not keep the old zone's value.
    for (const QString& key : copiedKeys) {
        // If an old `pay_rule_value` of 5 stayed behind, `payPrice` would charge it for a zone
        // that should fall back to 1.
        if (zone.contains(key))
            entry.insert(key, zone.value(key));
        else
            entry.remove(key);
    }
    return true;
}

void SceneZoneMap::keepHeldZone(const QJsonObject& record)
{
    const qint64 state = readInt(record, resStateKey, 0);
    const qint64 heldZone = readInt(record, zoneIdKey, 0);
    // Only a loaded record that names a zone and is not free may pin; otherwise entries and pins
    // stay untouched.
    if (heldZone <= 0 || state == resStateNotLoaded || isFree(int(state)))
        return;
    for (auto it = m_zonesByScene.cbegin(); it != m_zonesByScene.cend(); ++it) {
        for (const QJsonObject& zone : it.value()) {
            if (readInt(zone, zoneIdKey, 0) != heldZone)
                continue;
            m_pinned.insert(it.key(), heldZone);
            // An entry already on the held zone is not overwritten, so the fields it has now are
            // kept.
            if (readInt(m_entries.value(it.key()), zoneIdKey, 0) != heldZone)
                copyIntoScene(zone);
            // Ends the search in this scene only; the outer loop goes on, as other scenes may
            // offer the same zone.
            break;
        }
    }
}

void SceneZoneMap::setSceneZoneMap(const QJsonObject& record)
{
    // Must come first: the loop below compares each entry's zone with the held one and prices it
    // by its own pay rule, so a zone put back later would miss both.
    keepHeldZone(record);
    const bool hasState = hasKey(record, resStateKey);
    const qint64 heldZone = readInt(record, zoneIdKey, 0);
    const qint64 state = readInt(record, resStateKey, 0);
    const qint64 coin = readInt(record, QStringLiteral("coin"), 0);
    const QString cardMinutes = QString::number(readInt(m_pageRecord, QStringLiteral("duration"), 0));
    for (QJsonObject& entry : m_entries) {
        // A record without `res_state` sets every entry to 0, so no card keeps a state from an
        // earlier record.
        const bool held = hasState && readInt(entry, zoneIdKey, 0) == heldZone;
        entry.insert(resStateKey, held ? state : 0);
        // With 100 coins and a rule of 2 over 1, the price is 2 and the text "50".
        const QString coinMinutes = SceneCharge::coinMinutesText(coin, SceneCharge::payPrice(entry));
        entry.insert(QStringLiteral("charge_list"), SceneCharge::chargeList(coinMinutes, cardMinutes));
        entry.insert(QStringLiteral("charge_list_map"), SceneCharge::chargeListMap(coinMinutes, cardMinutes));
    }
}

void SceneZoneMap::setCurRegion(const QJsonObject& zoneRecord)
{
    const QString sceneType = readText(zoneRecord, sceneTypeKey);
    if (!m_entries.contains(sceneType))
        return;
    // The whole entry is replaced, not just the zone fields, so the record must also carry the
    // scene's own keys.
    m_entries.insert(sceneType, zoneRecord);
    // `pinScene` reads the zone id from the entry, so it has to follow the insert. If the frame
    // record holds another zone that this scene offers, the next call puts that one back and pins
    // it instead.
    pinScene(sceneType);
    setSceneZoneMap(m_frameRecord);
}

void SceneZoneMap::pinScene(const QString& sceneType)
{
    const qint64 zoneId = readInt(m_entries.value(sceneType), zoneIdKey, 0);
    // An unknown scene or one without a zone reads as 0 and leaves any earlier pin in place.
    if (zoneId > 0)
        m_pinned.insert(sceneType, zoneId);
}

bool SceneZoneMap::closeFeePop(const QString& sceneType)
{
    bool anyOpen = false;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        // A type that matches no entry, such as one not in the map, closes every popup. Empty
        // entries are skipped so that they do not gain a key.
        if (it.key() == sceneType || it->isEmpty())
            continue;
        // The flag is read before it is cleared, as the result tells whether anything was open.
        anyOpen = anyOpen || it->value(showFeeKey).toBool();
        it->insert(showFeeKey, false);
    }
    return anyOpen;
}

void SceneZoneMap::toggleFee(const QString& sceneType)
{
    // Without this test, the `[]` below would create an entry for a scene that `m_sceneList` does
    // not have.
    if (!m_entries.contains(sceneType))
        return;
    QJsonObject& entry = m_entries[sceneType];
    // A missing flag reads as false, so the first toggle opens the popup. Other scenes' popups are
    // left alone; closing them is up to `closeFeePop`.
    entry.insert(showFeeKey, !entry.value(showFeeKey).toBool());
}

void SceneZoneMap::chooseUseType(const QString& sceneType, const QString& useType)
{
    if (!m_entries.contains(sceneType))
        return;
    QJsonObject& entry = m_entries[sceneType];
    // The billing texts need no update, because `charge_list_map` already holds the minutes of
    // both modes.
    entry.insert(useTypeKey, useType);
    entry.insert(showFeeKey, false);
}
