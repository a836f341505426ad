/*
 * Checks how SceneZoneMap decides which zone each scene card shows. The usual path is load with
 * the scenes and the user's record, speedTestTargets with the zone list and the held zone id, then
 * onProbeResult for each answer, after which entry gives the card's record. The shorter queue
 * wins, then the lower delay, unless the user holds, applied in or picked a zone, which then keeps
 * the card. Further tests cover prices, billing modes, the user's state and the billing popups.
 * The map carries state from call to call, so each test makes a new one.
 */
#include "core/flow/scene_card_text.h"
#include "core/flow/scene_zone_map.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

namespace {

// Does not convert single quotes, unlike jsonArray below, so it suits only records without nested
// JSON texts.
QJsonObject json(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// Fixtures write the JSON texts nested in JSON (`dial_points`) with single
// quotes, which stand for escaped double quotes.
QJsonArray jsonArray(QByteArray text)
{
    return QJsonDocument::fromJson(text.replace('\'', "\\\"")).array();
}

// Uses the type as the scene's name too; entries are looked up by scene_type.
QJsonArray scenes(const QStringList& types)
{
    QJsonArray list;
    for (const QString& type : types)
        list.append(QJsonObject{{QStringLiteral("scene_type"), type}, {QStringLiteral("scene_name"), type}});
    return list;
}

// Builds a complete zone on carrier 1 without carrier list or pay rule. Tests add or overwrite
// just the field they are about.
QJsonObject zone(int id, const QString& scene, int queue)
{
    // The address ends in the zone id, so a wrong address in a failed comparison tells which zone
    // it came from. It is stored as compact JSON text, not as an object.
    const QJsonObject url{{QStringLiteral("rtt_ws_url"), QStringLiteral("ws://127.0.0.1:9/%1").arg(id)}};
    const QString points = QString::fromUtf8(QJsonDocument(url).toJson(QJsonDocument::Compact));
    return QJsonObject{{QStringLiteral("zone_id"), id},
                       {QStringLiteral("scene_type"), scene},
                       {QStringLiteral("name"), QStringLiteral("zone %1").arg(id)},
                       {QStringLiteral("operator"), 1},
                       {QStringLiteral("dial_points"), points},
                       {QStringLiteral("queue_no"), queue}};
}

// Puts the zones into a single group of type 0 in the given order, so a test controls the order in
// which they are looked at.
QJsonObject zorelist(const QList<QJsonObject>& zones)
{
    QJsonArray list;
    for (const QJsonObject& z : zones)
        list.append(z);
    return QJsonObject{{QStringLiteral("zone_group"),
                        QJsonArray{QJsonObject{{QStringLiteral("type"), 0}, {QStringLiteral("zone_list"), list}}}}};
}

// Delivers probe results in the given order of zone ids.
void deliver(SceneZoneMap& map, const QList<HomeProbeTarget>& targets, const QList<QPair<int, int>>& results)
{
    for (const auto& [zoneId, delay] : results) {
        // The record handed back is the one speedTestTargets returned, with the fields it added,
        // and not the fixture. A zone that was not selected for probing is therefore noticed here.
        const auto it = std::find_if(targets.begin(), targets.end(),
                                     [&](const HomeProbeTarget& t) { return t.id == QString::number(zoneId); });
        // On failure the macro leaves this helper only, before the iterator is used; the calling
        // test is marked as failed but runs on.
        QVERIFY2(it != targets.end(), "no probe was started for that zone");
        map.onProbeResult(it->zone, delay);
    }
}

// Gives 0 both for a scene without a chosen zone and for an unknown one, so the tests use zone ids
// from 1 up.
int shownZone(const SceneZoneMap& map, const QString& scene)
{
    return map.entry(scene).value(QStringLiteral("zone_id")).toInt();
}

int shownDelay(const SceneZoneMap& map, const QString& scene)
{
    return map.entry(scene).value(QStringLiteral("delay_time")).toInt();
}

QString orderName(const QList<int>& ids)
{
    QString name;
    for (int id : ids)
        name += QString::number(id);
    return name;
}

} // namespace

// Most tests compare the card's record after the answers have come in; those about order go
// through every order with next_permutation.
class SceneZoneMapTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Zones 1 (queue 2, 5 ms), 2 (queue 0, 40 ms), 3 (queue 0, 20 ms) of one
    // scene: zone 3 wins whatever order the probes start and answer in.
    void shortestQueueThenLowestDelay_data()
    {
        QTest::addColumn<QList<int>>("startOrder");
        QTest::addColumn<QList<int>>("arrivalOrder");
        // Must start sorted, as next_permutation stops after the last order and would skip the
        // ones before its start.
        QList<int> start{1, 2, 3};
        do {
            // Made anew for each start order, so every one of the 6 start orders meets all 6
            // arrival orders: 36 rows.
            QList<int> arrival{1, 2, 3};
            do {
                // newRow takes a char pointer, so the text is turned into bytes held in a variable
                // that outlives the call.
                const QByteArray name = (QStringLiteral("start ") + orderName(start) + QStringLiteral(", answer ")
                                         + orderName(arrival))
                                            .toLatin1();
                QTest::newRow(name.constData()) << start << arrival;
            } while (std::next_permutation(arrival.begin(), arrival.end()));
        } while (std::next_permutation(start.begin(), start.end()));
    }
    void shortestQueueThenLowestDelay()
    {
        QFETCH(QList<int>, startOrder);
        QFETCH(QList<int>, arrivalOrder);
        // Each pair is queue and delay. Zone 1 has the lowest delay, 5 ms, but loses by its queue
        // of 2; zones 2 and 3 tie at queue 0, and 20 ms beats 40.
        const QMap<int, QPair<int, int>> queueAndDelay = {{1, {2, 5}}, {2, {0, 40}}, {3, {0, 20}}};
        const QString scene = QStringLiteral("desk");
        QList<QJsonObject> zones;
        for (int id : startOrder)
            zones.append(zone(id, scene, queueAndDelay[id].first));
        SceneZoneMap map;
        // The scenes have to be loaded first, because zones of scenes the map does not know get no
        // probe.
        map.load(scenes({scene}), {});
        // The held zone id 0 stands for none, so all three zones are measured.
        const QList<HomeProbeTarget> targets = map.speedTestTargets(zorelist(zones), 0);
        QCOMPARE(targets.size(), 3);
        QList<QPair<int, int>> results;
        for (int id : arrivalOrder)
            results.append({id, queueAndDelay[id].second});
        deliver(map, targets, results);
        QCOMPARE(shownZone(map, scene), 3);
        QCOMPARE(shownDelay(map, scene), 20);
        QCOMPARE(map.entry(scene).value(QStringLiteral("queue_no")).toInt(), 0);
        // The card takes over the winner's other fields too, not just its id, so name and queue
        // cannot be left from a zone that led earlier.
        QCOMPARE(map.entry(scene).value(QStringLiteral("name")).toString(), QStringLiteral("zone 3"));
    }

    // A zone with a shorter queue takes the scene even though its probe failed.
    void shorterQueueWinsWithFailedProbe_data()
    {
        QTest::addColumn<QList<int>>("startOrder");
        QTest::newRow("failed zone started first") << QList<int>{2, 1};
        QTest::newRow("failed zone started last") << QList<int>{1, 2};
    }
    void shorterQueueWinsWithFailedProbe()
    {
        QFETCH(QList<int>, startOrder);
        const QString scene = QStringLiteral("desk");
        // Zone 2 has the shorter queue, 0 against 3.
        const QMap<int, int> queues = {{1, 3}, {2, 0}};
        QList<QJsonObject> zones;
        for (int id : startOrder)
            zones.append(zone(id, scene, queues[id]));
        SceneZoneMap map;
        map.load(scenes({scene}), {});
        const QList<HomeProbeTarget> targets = map.speedTestTargets(zorelist(zones), 0);
        // Zone 1 answers with 12 ms and zone 2 fails, yet zone 2 takes the card: the delay counts
        // only between equal queues.
        deliver(map, targets, {{1, 12}, {2, 99999}});
        QCOMPARE(shownZone(map, scene), 2);
        // The failed zone stays on the card without a delay text, so the value 99999 is never
        // shown as a time.
        QCOMPARE(SceneCardText::zoneDelayText(shownDelay(map, scene)), QString());
    }

    void failedProbeNeverBeatsMeasuredZoneOfEqualQueue()
    {
        const QString scene = QStringLiteral("desk");
        SceneZoneMap map;
        map.load(scenes({scene}), {});
        const QList<HomeProbeTarget> targets = map.speedTestTargets(zorelist({zone(1, scene, 0), zone(2, scene, 0)}),
                                                                    0);
        // The failed answer arrives last, when zone 1 already has the card with 50 ms. With queues
        // equal the delay decides, and 99999 is the higher.
        deliver(map, targets, {{1, 50}, {2, 99999}});
        QCOMPARE(shownZone(map, scene), 1);
        QCOMPARE(shownDelay(map, scene), 50);
    }

    // The user holds zone 7 of scene A: scene A measures and shows only zone 7
    // (even though zone 8 is faster with a shorter queue) with the user's
    // state; scene B chooses freely and shows no state.
    void heldZoneOnlyInItsScene()
    {
        const QString a = QStringLiteral("A");
        const QString b = QStringLiteral("B");
        SceneZoneMap map;
        // One record gives the held zone and its state 2 to the frame, the page and the loading
        // step alike.
        const QJsonObject user = json(R"({"zone_id":7,"res_state":2,"coin":10,"duration":0})");
        map.setFrameRecord(user);
        map.setPageRecord(user);
        map.load(scenes({a, b}), user);
        // Zone 7 belongs to scene A, so zone 8 of that scene is dropped. Scene B has no held zone
        // and keeps both of its candidates.
        const QList<HomeProbeTarget> targets = map.speedTestTargets(
            zorelist({zone(8, a, 0), zone(9, b, 1), zone(7, a, 5), zone(10, b, 0)}), 7);
        QStringList ids;
        for (const HomeProbeTarget& t : targets)
            ids.append(t.id);
        // Targets come scene by scene in the order the scenes were loaded: zone 7 is third in the
        // zone list but first here, because A was loaded before B.
        QCOMPARE(ids, (QStringList{QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("10")}));
        // Starting the probes already shows the held zone with the user's state.
        QCOMPARE(shownZone(map, a), 7);
        QCOMPARE(map.entry(a).value(QStringLiteral("res_state")).toInt(), 2);
        // Zone 9 answers last and fastest, 5 ms, but its queue of 1 loses to the queue of 0 of
        // zone 10.
        deliver(map, targets, {{10, 30}, {7, 80}, {9, 5}});
        QCOMPARE(shownZone(map, a), 7);
        QCOMPARE(shownDelay(map, a), 80);
        QCOMPARE(shownZone(map, b), 10);
        QCOMPARE(map.entry(a).value(QStringLiteral("res_state")).toInt(), 2);
        // The state belongs to the held zone, so B reads 0 although the same user record was used
        // for the whole map.
        QCOMPARE(map.entry(b).value(QStringLiteral("res_state")).toInt(), 0);
    }

    // The page loaded free and the probes still answer: once the user applies
    // in a zone (from the card or the zone page), or a record says a zone is
    // held, no later probe result moves that scene's card off it, and a card
    // that lost the held zone gets it back with the user's state.
    void appliedOrHeldZoneStaysOnItsCard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("applied from the card") << QStringLiteral("card");
        QTest::newRow("applied on the zone page") << QStringLiteral("zone page");
        QTest::newRow("a record holds the zone") << QStringLiteral("record");
    }
    void appliedOrHeldZoneStaysOnItsCard()
    {
        QFETCH(QString, how);
        const QString a = QStringLiteral("A");
        SceneZoneMap map;
        const QJsonObject free = json(R"({"zone_id":0,"res_state":0,"coin":10,"duration":0})");
        map.setFrameRecord(free);
        map.setPageRecord(free);
        map.load(scenes({a}), free);
        // All three queues are 0, so on a free card the delay alone decides and any faster answer
        // would take it over.
        const QList<HomeProbeTarget> targets = map.speedTestTargets(
            zorelist({zone(1, a, 0), zone(2, a, 0), zone(3, a, 0)}), 0);
        // Only zone 1 has answered so far, so it leads with 80 ms, and the other two probes are
        // still open.
        deliver(map, targets, {{1, 80}});
        QCOMPARE(shownZone(map, a), 1);
        if (how == QLatin1String("card")) {
            // Pins whatever zone the card shows at this moment, here zone 1.
            map.pinScene(a);
        } else if (how == QLatin1String("zone page")) {
            // Starts from the card's present entry and changes id and name, as a choice on the
            // zone page would, so the remaining fields are still those of zone 1.
            QJsonObject picked = map.entry(a);
            picked.insert(QStringLiteral("zone_id"), 3);
            picked.insert(QStringLiteral("name"), QStringLiteral("zone 3"));
            map.setCurRegion(picked);
            QCOMPARE(shownZone(map, a), 3);
        } else {
            // A faster probe took the card before the record arrived.
            deliver(map, targets, {{2, 40}});
            QCOMPARE(shownZone(map, a), 2);
            const QJsonObject applied = json(R"({"zone_id":1,"res_state":1,"coin":10,"duration":0})");
            map.setFrameRecord(applied);
            // The record is given to the frame first and then applied to the cards. Applying it
            // has to move the card back from zone 2 to zone 1.
            map.setSceneZoneMap(applied);
            QCOMPARE(shownZone(map, a), 1);
            // The 80 ms come from the first answer, although zone 2 was on the card in between, so
            // a zone's delay must outlast its loss of the card.
            QCOMPARE(shownDelay(map, a), 80);
            QCOMPARE(map.entry(a).value(QStringLiteral("res_state")).toInt(), 1);
        }
        // This is 3 for the zone page row and 1 for the other two.
        const int kept = shownZone(map, a);
        // Zone 2 with 5 ms and zone 3 with 1 ms would each take a free card from zone 1, so the
        // card keeps its zone only because it is fixed there.
        deliver(map, targets, {{2, 5}, {3, 1}, {1, 60}});
        QCOMPARE(shownZone(map, a), kept);
        if (kept == 1)
            QCOMPARE(shownDelay(map, a), 60); // its own delay still shows
    }

    // A zone with an empty carrier list and no probe address stays pending and
    // shows no delay text.
    void zoneWithoutProbeAddress()
    {
        const QString scene = QStringLiteral("desk");
        // Both sources of an address are emptied: the zone's own field and the carrier list, which
        // is present but has no entries.
        QJsonObject bare = zone(4, scene, 0);
        bare.insert(QStringLiteral("dial_points"), QString());
        bare.insert(QStringLiteral("isp_list"), QJsonArray());
        SceneZoneMap map;
        map.load(scenes({scene}), {});
        const QList<HomeProbeTarget> targets = map.speedTestTargets(zorelist({bare}), 0);
        // The zone is still a target, with an empty address, so whoever runs the probes has to
        // expect one.
        QCOMPARE(targets.size(), 1);
        QCOMPARE(targets.first().address, QString());
        // The pending value is already in the record when the targets are returned, before any
        // answer.
        QCOMPARE(targets.first().zone.value(QStringLiteral("delay_time")).toInt(), 99998);
        // speedTestTargets does more than build a list: it already puts this zone on the card,
        // which had none.
        QCOMPARE(shownZone(map, scene), 4);
        // An answer of 99998 leaves the zone as it was, still pending and still on the card.
        deliver(map, targets, {{4, 99998}});
        QCOMPARE(shownDelay(map, scene), 99998);
        QCOMPARE(SceneCardText::zoneDelayText(shownDelay(map, scene)), QString());
    }

    // The first carrier entry gives the probe address and the operator when it
    // names an operator; otherwise the zone's own fields do.
    void probeAddressAndAlias_data()
    {
        QTest::addColumn<QByteArray>("ispList");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("alias");
        QTest::newRow("no carrier list") << QByteArray("[]") << QStringLiteral("ws://127.0.0.1:9/5")
                                         << QStringLiteral("5-1");
        // Only the first entry counts: its operator 3 gives the alias "5-3" and its address
        // replaces the zone's. The second entry, operator 2, is ignored.
        QTest::newRow("first entry names a carrier")
            << QByteArray(R"([{"operator":3,"dial_points":"{'rtt_ws_url':'ws://isp3'}"},{"operator":2}])")
            << QStringLiteral("ws://isp3") << QStringLiteral("5-3");
        // The entry has a dial_points text but no operator, so the zone's own address and operator
        // 1 are used, as if there were no list.
        QTest::newRow("first entry without carrier")
            << QByteArray(R"([{"dial_points":"{}"}])") << QStringLiteral("ws://127.0.0.1:9/5") << QStringLiteral("5-1");
    }
    void probeAddressAndAlias()
    {
        QFETCH(QByteArray, ispList);
        QFETCH(QString, address);
        QFETCH(QString, alias);
        QJsonObject z = zone(5, QStringLiteral("desk"), 0);
        z.insert(QStringLiteral("isp_list"), jsonArray(ispList));
        SceneZoneMap map;
        map.load(scenes({QStringLiteral("desk")}), {});
        const QList<HomeProbeTarget> targets = map.speedTestTargets(zorelist({z}), 0);
        QCOMPARE(targets.size(), 1);
        QCOMPARE(targets.first().address, address);
        QCOMPARE(targets.first().zone.value(QStringLiteral("zone_id_alias")).toString(), alias);
        // The part after the dash is the expected operator, so "5-3" requires "3". It is text even
        // where the fixture had a number.
        QCOMPARE(targets.first().zone.value(QStringLiteral("operator")).toString(), alias.section(QLatin1Char('-'), 1));
    }

    void onlyGroupsOfType0AndKnownScenesAreMeasured()
    {
        // Zone 2 names a scene that is not loaded below, so it must be left out without stopping
        // the zones around it.
        QJsonObject body = zorelist({zone(1, QStringLiteral("desk"), 0), zone(2, QStringLiteral("gone"), 0)});
        // toArray returns a copy, so the extended list has to be put back into the body further
        // down.
        QJsonArray groups = body.value(QStringLiteral("zone_group")).toArray();
        // Zone 3 belongs to the known scene "desk", so only the type of its group can keep it out.
        groups.append(QJsonObject{{QStringLiteral("type"), 1},
                                  {QStringLiteral("zone_list"), QJsonArray{zone(3, QStringLiteral("desk"), 0)}}});
        body.insert(QStringLiteral("zone_group"), groups);
        SceneZoneMap map;
        map.load(scenes({QStringLiteral("desk")}), {});
        const QList<HomeProbeTarget> targets = map.speedTestTargets(body, 0);
        QCOMPARE(targets.size(), 1);
        QCOMPARE(targets.first().id, QStringLiteral("1"));
    }

    // Price = value / unit rounded down (1 for a unit of 0); coin minutes =
    // coins / price; a price of 0 buys no countable minutes.
    void priceAndCoinMinutes_data()
    {
        QTest::addColumn<QByteArray>("payRule");
        QTest::addColumn<int>("coin");
        QTest::addColumn<QString>("coinMinutes");
        // The price is 120 / 60 = 2 coins, so 100 coins last 50 minutes.
        QTest::newRow("120 per 60, 100 coins")
            << QByteArray(R"({"pay_rule_value":120,"pay_rule_unit":60})") << 100 << QStringLiteral("50");
        // Without a rule the price is 1, so the minutes equal the coins.
        QTest::newRow("rule missing") << QByteArray("{}") << 7 << QStringLiteral("7");
        // A unit of 0 cannot be divided by. The price becomes 1 whatever the value, so 9 coins
        // give 9 minutes and the 5 plays no part.
        QTest::newRow("unit 0") << QByteArray(R"({"pay_rule_value":5,"pay_rule_unit":0})") << 9 << QStringLiteral("9");
        // 100 / 30 is rounded down to 3, and 10 / 3 again to 3.
        QTest::newRow("rounded down") << QByteArray(R"({"pay_rule_value":100,"pay_rule_unit":30})") << 10
                                      << QStringLiteral("3");
        // 30 / 60 is rounded down to 0. Dividing the coins by that price must not happen, so the
        // card gets a dash instead of a number.
        QTest::newRow("value below unit: price 0")
            << QByteArray(R"({"pay_rule_value":30,"pay_rule_unit":60})") << 100 << QStringLiteral("-");
        QTest::newRow("free rule: price 0")
            << QByteArray(R"({"pay_rule_value":0,"pay_rule_unit":1})") << 100 << QStringLiteral("-");
        // Texts are read as numbers, giving price 2; 101 / 2 is rounded down to 50.
        QTest::newRow("numbers as texts")
            << QByteArray(R"({"pay_rule_value":"120","pay_rule_unit":"60"})") << 101 << QStringLiteral("50");
        QTest::newRow("no coins") << QByteArray(R"({"pay_rule_value":2,"pay_rule_unit":1})") << 0
                                  << QStringLiteral("0");
    }
    void priceAndCoinMinutes()
    {
        QFETCH(QByteArray, payRule);
        QFETCH(int, coin);
        QFETCH(QString, coinMinutes);
        const QString scene = QStringLiteral("desk");
        QJsonObject z = zone(1, scene, 0);
        const QJsonObject rule = json(payRule);
        // The zone fixture has no pay rule, so only the keys of the row are added and the "{}" row
        // really tests a missing rule.
        for (auto it = rule.begin(); it != rule.end(); ++it)
            z.insert(it.key(), it.value());
        // The duration of 42 supplies the time card minutes, which must come out the same whatever
        // the price in the row.
        const QJsonObject user{{QStringLiteral("coin"), coin}, {QStringLiteral("duration"), 42}};
        SceneZoneMap map;
        map.setFrameRecord(user);
        map.setPageRecord(user);
        map.load(scenes({scene}), user);
        // initSceneZone puts a zone on its card directly, without any probe, and returns true
        // because the scene is loaded.
        QVERIFY(map.initSceneZone(z));
        const QJsonObject entry = map.entry(scene);
        const QJsonObject byMode = entry.value(QStringLiteral("charge_list_map")).toObject();
        QCOMPARE(byMode.value(QStringLiteral("0")).toString(), coinMinutes);
        QCOMPARE(byMode.value(QStringLiteral("1")).toString(), QStringLiteral("42"));
        // The same minutes are kept twice: in a map keyed by mode and in this list, where coins
        // must come first. Both have to change together.
        const QJsonArray options = entry.value(QStringLiteral("charge_list")).toArray();
        QCOMPARE(options.size(), 2);
        QCOMPARE(options.at(0).toObject().value(QStringLiteral("useType")).toString(), QStringLiteral("0"));
        QCOMPARE(options.at(0).toObject().value(QStringLiteral("desc")).toString(), coinMinutes);
        QCOMPARE(options.at(1).toObject().value(QStringLiteral("useType")).toString(), QStringLiteral("1"));
        QCOMPARE(options.at(1).toObject().value(QStringLiteral("desc")).toString(), QStringLiteral("42"));
    }

    void initialBillingMode_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("useType");
        QTest::newRow("coins, no time card") << QByteArray(R"({"coin":5,"duration":0})") << QStringLiteral("0");
        // A time card goes before coins. Mode "0" results only when there are coins and no time
        // card minutes.
        QTest::newRow("coins and time card") << QByteArray(R"({"coin":5,"duration":3})") << QStringLiteral("1");
        // With neither coins nor minutes the mode is "1", and an empty record counts the same.
        QTest::newRow("nothing") << QByteArray(R"({"coin":0,"duration":0})") << QStringLiteral("1");
        QTest::newRow("empty record") << QByteArray("{}") << QStringLiteral("1");
    }
    void initialBillingMode()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, useType);
        SceneZoneMap map;
        map.load(scenes({QStringLiteral("desk")}), json(user));
        const QJsonObject entry = map.entry(QStringLiteral("desk"));
        QCOMPARE(entry.value(QStringLiteral("use_type")).toString(), useType);
        // Right after loading the entry exists without a zone: id 0 and delay 99999, the
        // unmeasured value, so the card shows no false 0 ms.
        QCOMPARE(entry.value(QStringLiteral("zone_id")).toInt(), 0);
        QCOMPARE(entry.value(QStringLiteral("delay_time")).toInt(), 99999);
    }

    // The user's state shows only in the scene whose zone is the held zone,
    // and only when the record has a state.
    void stateOnlyWhereTheZoneIsHeld_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("heldSceneState");
        // Scene A shows zone 1 and scene B zone 2, so a record for zone 1 reaches A alone.
        QTest::newRow("queued in zone 1") << QByteArray(R"({"zone_id":1,"res_state":4})") << 4;
        // The zone matches but the record lacks res_state, so A stays at 0.
        QTest::newRow("no state in record") << QByteArray(R"({"zone_id":1})") << 0;
        // Zone 9 is on neither card, so its state 2 appears nowhere.
        QTest::newRow("held elsewhere") << QByteArray(R"({"zone_id":9,"res_state":2})") << 0;
    }
    void stateOnlyWhereTheZoneIsHeld()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, heldSceneState);
        SceneZoneMap map;
        map.load(scenes({QStringLiteral("A"), QStringLiteral("B")}), {});
        QVERIFY(map.initSceneZone(zone(1, QStringLiteral("A"), 0)));
        QVERIFY(map.initSceneZone(zone(2, QStringLiteral("B"), 0)));
        map.setSceneZoneMap(json(record));
        QCOMPARE(map.entry(QStringLiteral("A")).value(QStringLiteral("res_state")).toInt(), heldSceneState);
        QCOMPARE(map.entry(QStringLiteral("B")).value(QStringLiteral("res_state")).toInt(), 0);
    }

    // A zone that lacks a field must not inherit the previous zone's value
    // (for example its connection notice).
    void newZoneDropsFieldsItLacks()
    {
        const QString scene = QStringLiteral("desk");
        QJsonObject first = zone(1, scene, 0);
        // Zone 2 has no such field, so the notice would survive if the new zone were only merged
        // into the old entry.
        first.insert(QStringLiteral("apply_readme"), QStringLiteral("old notice"));
        SceneZoneMap map;
        map.load(scenes({scene}), {});
        QVERIFY(map.initSceneZone(first));
        QVERIFY(map.initSceneZone(zone(2, scene, 0)));
        QVERIFY(!map.entry(scene).contains(QStringLiteral("apply_readme")));
        // A zone of a scene that is not loaded is refused with false.
        QVERIFY(!map.initSceneZone(zone(3, QStringLiteral("unknown"), 0)));
    }

    void setCurRegionTakesTheEditedEntryAndTheFrameState()
    {
        const QString scene = QStringLiteral("desk");
        SceneZoneMap map;
        map.load(scenes({scene}), {});
        // The frame's record holds zone 6 in state 4, while the map was loaded with an empty user
        // record.
        map.setFrameRecord(json(R"({"zone_id":6,"res_state":4,"coin":0})"));
        // Edits to this copy reach the map only through setCurRegion, which finds the scene from
        // the entry itself.
        QJsonObject edited = map.entry(scene);
        edited.insert(QStringLiteral("zone_id"), 6);
        edited.insert(QStringLiteral("name"), QStringLiteral("picked"));
        edited.insert(QStringLiteral("use_type"), QStringLiteral("0"));
        map.setCurRegion(edited);
        QCOMPARE(shownZone(map, scene), 6);
        QCOMPARE(map.entry(scene).value(QStringLiteral("name")).toString(), QStringLiteral("picked"));
        // The entry was loaded without a user, so the 4 can only come from the frame's record,
        // whose zone 6 is the one just picked.
        QCOMPARE(map.entry(scene).value(QStringLiteral("res_state")).toInt(), 4);
    }

    void billingPopups()
    {
        SceneZoneMap map;
        map.load(scenes({QStringLiteral("A"), QStringLiteral("B")}), json(R"({"coin":5,"duration":0})"));
        // The result tells whether a popup was closed; none is open yet, so it is false.
        QVERIFY(!map.closeFeePop(QString()));
        map.toggleFee(QStringLiteral("A"));
        map.toggleFee(QStringLiteral("B"));
        // The argument names the scene whose popup stays open. B's is closed, so the result is
        // true, and A's remains.
        QVERIFY(map.closeFeePop(QStringLiteral("A")));
        QVERIFY(map.entry(QStringLiteral("A")).value(QStringLiteral("show_fee")).toBool());
        QVERIFY(!map.entry(QStringLiteral("B")).value(QStringLiteral("show_fee")).toBool());
        // Choosing a mode also closes that scene's popup, so the last call finds none open, even
        // though an empty scene name spares none.
        map.chooseUseType(QStringLiteral("A"), QStringLiteral("1"));
        QCOMPARE(map.entry(QStringLiteral("A")).value(QStringLiteral("use_type")).toString(), QStringLiteral("1"));
        QVERIFY(!map.entry(QStringLiteral("A")).value(QStringLiteral("show_fee")).toBool());
        QVERIFY(!map.closeFeePop(QString()));
    }
};

HALVANE_TEST(SceneZoneMapTest);
#include "tst_scene_zone_map.moc"
