/*
 * Checks the rules behind choosing a zone: sorting a scene's zones by carrier, planning which to
 * probe at which address, and turning measured delays into recommendations, texts and a selected
 * zone. JSON fixtures pass through splitZones, whose result feeds speedTestPlan, getTabWidth,
 * isShowClass and zoneToReselect. MeasureRound and ZoneRecommendations get hand-written answers in
 * place of real probes, which lets the tests fix the order of arrival. Each test builds its own
 * objects, so no test depends on another having run.
 */
#include "core/flow/measure_round.h"
#include "core/flow/region_zones.h"
#include "core/flow/zone_recommendations.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

namespace {

// Fixtures write the JSON texts nested in JSON (`dial_points`) with single
// quotes, which stand for escaped double quotes.
QByteArray unquote(QByteArray text)
{
    // The text is a by-value copy, so editing it in place leaves the caller's bytes alone. Each
    // single quote becomes a backslash and a double quote, which the outer parser reads as part of
    // one string. A fixture can therefore not contain an apostrophe of its own.
    return text.replace('\'', "\\\"");
}

QJsonObject json(const QByteArray& text)
{
    // A parse error yields a null document and then an empty object, so a mistyped fixture shows
    // up as missing fields further down, not as an error here.
    return QJsonDocument::fromJson(unquote(text)).object();
}

// Wraps a bare zone list in a single group of type 0. The list has to be unquoted before it is
// parsed, because the nested texts are part of it.
QJsonObject zorelist(const QByteArray& zoneListJson)
{
    return QJsonObject{{QStringLiteral("zone_group"),
                        QJsonArray{QJsonObject{
                            {QStringLiteral("type"), 0},
                            {QStringLiteral("zone_list"), QJsonDocument::fromJson(unquote(zoneListJson)).array()}}}}};
}

// Keeps the order of the records, and a record without alias adds an empty string instead of being
// skipped, so a comparison checks order, content and count at once.
QStringList aliases(const QList<QJsonObject>& records)
{
    QStringList list;
    for (const QJsonObject& r : records)
        list.append(r.value(QStringLiteral("zone_id_alias")).toString());
    return list;
}

// The probe address sits in a JSON text inside the record, so it needs a second parse. A missing
// key or malformed text at either level ends in an empty string.
QString urlOf(const QJsonObject& record)
{
    return QJsonDocument::fromJson(record.value(QStringLiteral("dial_points")).toString().toUtf8())
        .object()
        .value(QStringLiteral("rtt_ws_url"))
        .toString();
}

// The alias joins the zone id and carrier 1, so zone 3 becomes "3-1". No delay is stored here; the
// tests hand it over separately.
QJsonObject zoneRecord(int id, int queue)
{
    return QJsonObject{{QStringLiteral("zone_id"), id},
                       {QStringLiteral("zone_id_alias"), QStringLiteral("%1-1").arg(id)},
                       {QStringLiteral("queue_no"), queue}};
}

} // namespace

// QTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, whose body then runs once per row and reads its values with QFETCH.
class RegionRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A zone with carrier entries 1 and 3 (and one of an unknown carrier) is
    // listed under both known carriers, each copy with its own probe address.
    void zoneWithTwoCarrierEntries()
    {
        const RegionRules::ZoneLists lists = RegionRules::splitZones(zorelist(R"([
            {"zone_id":21,"name":"Dual","operator":2,"dial_points":"{'rtt_ws_url':'ws://own'}","isp_list":[
                {"operator":1,"dial_points":"{'rtt_ws_url':'ws://ct'}"},
                {"operator":9,"dial_points":"{'rtt_ws_url':'ws://other'}"},
                {"operator":"3","dial_points":"{'rtt_ws_url':'ws://cu'}"}]},
            {"zone_id":22,"name":"Plain","operator":2,"dial_points":"{'rtt_ws_url':'ws://cm'}"}])"));
        QVERIFY(lists.error.isEmpty());
        QCOMPARE(aliases(lists.byOperator.value(QStringLiteral("1"))), QStringList{QStringLiteral("21-1")});
        QCOMPARE(aliases(lists.byOperator.value(QStringLiteral("2"))), QStringList{QStringLiteral("22-2")});
        QCOMPARE(aliases(lists.byOperator.value(QStringLiteral("3"))), QStringList{QStringLiteral("21-3")});
        // The alias checks above leave the test when they fail, so first() is not reached with an
        // empty list.
        const QJsonObject telecom = lists.byOperator.value(QStringLiteral("1")).first();
        const QJsonObject unicom = lists.byOperator.value(QStringLiteral("3")).first();
        QCOMPARE(telecom.value(QStringLiteral("operator")).toString(), QStringLiteral("1"));
        QCOMPARE(unicom.value(QStringLiteral("operator")).toString(), QStringLiteral("3"));
        QCOMPARE(urlOf(telecom), QStringLiteral("ws://ct"));
        QCOMPARE(urlOf(unicom), QStringLiteral("ws://cu"));
        // Only zones without a carrier list count as plain, so both copies of zone 21 are left
        // out. The reselection test further down depends on this difference.
        QCOMPARE(lists.plainAliases, QSet<QString>{QStringLiteral("22-2")});
        QVERIFY(RegionRules::isShowClass(lists, QStringLiteral("1")));
        // Each of the three carriers has one zone here, so the width is three tabs.
        QCOMPARE(RegionRules::getTabWidth(lists), 3 * RegionRules::tabWidth);

        const RegionRules::ProbePlan plan = RegionRules::speedTestPlan(lists);
        QVERIFY(plan.error.isEmpty());
        QStringList planned;
        for (const RegionRules::ProbeStart& start : plan.starts)
            planned.append(start.alias + QLatin1Char('=') + start.address);
        // The plan goes through carriers 1, 2 and 3 in turn, so zone 21 is probed twice, once per
        // copy, with zone 22 in between. The parentheses keep the commas in the braces from
        // splitting the macro's arguments.
        QCOMPARE(planned,
                 (QStringList{QStringLiteral("21-1=ws://ct"), QStringLiteral("22-2=ws://cm"),
                              QStringLiteral("21-3=ws://cu")}));
    }

    void loadingStopsAtZoneOfUnknownCarrier()
    {
        // Zone 1 is well formed and comes first, but the unknown operator 7 of zone 2 still leaves
        // no carrier to show, so an error never comes with a partly filled set of tabs.
        const RegionRules::ZoneLists lists = RegionRules::splitZones(
            zorelist(R"([{"zone_id":1,"operator":1,"dial_points":"{}"},{"zone_id":2,"operator":7}])"));
        QVERIFY(!lists.error.isEmpty());
        for (const QString& op : RegionRules::carriers())
            QVERIFY(!RegionRules::isShowClass(lists, op));
        QCOMPARE(RegionRules::getTabWidth(lists), 0);
    }

    void sceneWithoutZones()
    {
        // An object without zone_group gives empty lists and no error, unlike an unknown carrier.
        const RegionRules::ZoneLists lists = RegionRules::splitZones(QJsonObject());
        QVERIFY(lists.error.isEmpty());
        QCOMPARE(RegionRules::getTabWidth(lists), 0);
        QVERIFY(RegionRules::speedTestPlan(lists).starts.isEmpty());
        MeasureRound round;
        // A round of no probes still gets a positive id, since 0 is the answer to a refused start,
        // but it has nothing to wait for and is over at once.
        QVERIFY(round.start(0) > 0);
        QVERIFY(!round.inProgress());
        // Recommendations stay in the computing state until some zone leads, so with no zones they
        // remain there although the round has ended.
        QVERIFY(ZoneRecommendations().isComputing());
    }

    // An empty probe address is measured (it answers "pending" at once); a
    // missing one stops the round, and the records after it are not measured.
    void roundStopsAtMissingProbeAddress()
    {
        // Zone 1 has the address key with an empty value, zone 2 lacks the key. Zone 3 has a
        // usable address and would be a second start if the plan merely skipped zone 2.
        const RegionRules::ProbePlan plan = RegionRules::speedTestPlan(RegionRules::splitZones(zorelist(R"([
            {"zone_id":1,"operator":1,"dial_points":"{'rtt_ws_url':''}"},
            {"zone_id":2,"operator":1,"dial_points":"{}"},
            {"zone_id":3,"operator":1,"dial_points":"{'rtt_ws_url':'ws://3'}"}])")));
        QCOMPARE(plan.starts.size(), 1);
        // A null QString equals an empty one in this comparison, so the check is for emptiness
        // only.
        QCOMPARE(plan.starts.first().address, QString());
        QVERIFY(!plan.error.isEmpty());
    }

    // Delays 12, 45 and 80 ms with queues 3, 0 and 0: the lowest delay is the
    // 12 ms zone, the shortest queue the 45 ms zone, in any arrival order.
    void recommendationsInAnyOrder_data()
    {
        QTest::addColumn<QList<int>>("order");
        QList<int> order{0, 1, 2};
        // std::next_permutation returns false after the last order, so a sorted start gives all 3!
        // = 6 rows, from "012" to "210". The loop tests at its end because the sorted order itself
        // must be a row too.
        do {
            const QByteArray name = QByteArray::number(order[0]) + QByteArray::number(order[1])
                + QByteArray::number(order[2]);
            QTest::newRow(name.constData()) << order;
        } while (std::next_permutation(order.begin(), order.end()));
    }
    void recommendationsInAnyOrder()
    {
        QFETCH(QList<int>, order);
        // The order column holds indexes into this list, so index 0 is zone 1.
        const QList<QPair<QJsonObject, int>> results = {
            {zoneRecord(1, 3), 12}, {zoneRecord(2, 0), 45}, {zoneRecord(3, 0), 80}};
        ZoneRecommendations recs;
        for (int i : order)
            recs.getRecService(results[i].second, results[i].first);
        // With order 2, 1, 0, zone 3 first leads both choices, zone 2 then takes both (equal queue
        // 0, 45 below 80), and zone 1 takes only the lowest delay, since its queue of 3 is longer.
        QCOMPARE(recs.lowestDelay().value(QStringLiteral("zone_id")).toInt(), 1);
        // The fixture records have no "speed" key; it is the delay passed to getRecService, added
        // to the record that leads.
        QCOMPARE(recs.lowestDelay().value(QStringLiteral("speed")).toInt(), 12);
        QCOMPARE(recs.shortestQueue().value(QStringLiteral("zone_id")).toInt(), 2);
        QCOMPARE(recs.shortestQueue().value(QStringLiteral("speed")).toInt(), 45);
        QVERIFY(!recs.isComputing());
    }

    void recommendationEdgeCases_data()
    {
        QTest::addColumn<QList<int>>("delays"); // zones 1, 2, ... in arrival order, all queue 0
        // Zone ids start at 1, so 0 is free to mean that no zone leads.
        QTest::addColumn<int>("lowest");        // 0: still computing
        // The two special values behave differently: 99998 may lead until a real delay such as 40
        // arrives, while 99999 does not lead even when it is the only answer.
        QTest::newRow("no probe address leads until a measured zone arrives") << QList<int>{99998, 40} << 2;
        QTest::newRow("no probe address alone") << QList<int>{99998} << 1;
        QTest::newRow("failed probe never leads") << QList<int>{99999} << 0;
        QTest::newRow("failed after measured") << QList<int>{30, 99999} << 1;
        QTest::newRow("negative ignored") << QList<int>{-3} << 0;
        // An equal delay does not replace the leader, so the first of two zones with 20 ms stays.
        QTest::newRow("ties keep the first") << QList<int>{20, 20} << 1;
    }
    void recommendationEdgeCases()
    {
        QFETCH(QList<int>, delays);
        QFETCH(int, lowest);
        ZoneRecommendations recs;
        for (int i = 0; i < delays.size(); ++i)
            recs.getRecService(delays[i], zoneRecord(i + 1, 0));
        QCOMPARE(recs.isComputing(), lowest == 0);
        // Without a leader there is no zone id to compare, so those rows end with the isComputing
        // check.
        if (lowest != 0)
            QCOMPARE(recs.lowestDelay().value(QStringLiteral("zone_id")).toInt(), lowest);
    }

    void newRoundStartsRecommendationsOver()
    {
        ZoneRecommendations recs;
        // Zone 1 beats the later zone 2 in both respects (10 against 50 ms, queue 0 against 4), so
        // zone 2 can lead only if the reset cleared both choices.
        recs.getRecService(10, zoneRecord(1, 0));
        recs.repeatInit();
        QVERIFY(recs.isComputing());
        // After a reset the shortest queue is a placeholder record with queue_no 99999, not an
        // empty object, whose queue would read as 0.
        QCOMPARE(recs.shortestQueue().value(QStringLiteral("queue_no")).toInt(), 99999);
        recs.getRecService(50, zoneRecord(2, 4));
        QCOMPARE(recs.lowestDelay().value(QStringLiteral("zone_id")).toInt(), 2);
        QCOMPARE(recs.shortestQueue().value(QStringLiteral("zone_id")).toInt(), 2);
    }

    // A round lasts until every started probe answered; a zone without probe
    // address answers at once, a late echo of an earlier round counts for nothing.
    void measureRounds()
    {
        MeasureRound round;
        QCOMPARE(round.buttonText(), QStringLiteral("重新测速"));
        // The returned id names the round, and every answer has to carry it together with the
        // index of its probe.
        const int first = round.start(3);
        QVERIFY(first > 0);
        QVERIFY(round.inProgress());
        QCOMPARE(round.buttonText(), QStringLiteral("测速中..."));
        // A start during a running round is refused with 0 and leaves that round as it was.
        QCOMPARE(round.start(3), 0);
        round.answer(first, 0);
        // The repeated answer for index 0 must not count. Three answers have come in for three
        // probes after the next line, but index 1 is still open.
        round.answer(first, 0);
        round.answer(first, 2);
        QVERIFY(round.inProgress());
        round.answer(first, 1);
        QVERIFY(!round.inProgress());
        const int second = round.start(2);
        QVERIFY(second > first);
        // These answers carry the first round's id. If only the index counted, they would end the
        // second round before its own probes had answered.
        round.answer(first, 0);
        round.answer(first, 1);
        QVERIFY(round.inProgress());
        round.answer(second, 0);
        round.answer(second, 1);
        QVERIFY(!round.inProgress());
    }

    void zoneCardDelayText_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("text");
        QTest::newRow("pending") << 99998 << QStringLiteral("测速中...");
        QTest::newRow("unmeasured") << 99999 << QStringLiteral("测速异常");
        // The leading space belongs to this text; the scene card's own delay text for 0 has none.
        QTest::newRow("0") << 0 << QStringLiteral(" <1 ms");
        QTest::newRow("23") << 23 << QStringLiteral("23 ms");
    }
    void zoneCardDelayText()
    {
        QFETCH(int, delay);
        QFETCH(QString, text);
        QCOMPARE(RegionRules::delayText(delay), text);
    }

    // A zone the round never reached has no delay: it shows as unmeasured, not
    // as the fastest zone.
    void zoneWithoutDelayEntryIsUnmeasured()
    {
        // A plain hash lookup gives 0 for an absent key, which would read as under 1 ms. Zone
        // "1-1" really has 0, so the two cases must stay apart.
        const QHash<QString, int> delays{{QStringLiteral("1-1"), 0}};
        QCOMPARE(RegionRules::delayOf(delays, QStringLiteral("1-1")), 0);
        QCOMPARE(RegionRules::delayText(RegionRules::delayOf(delays, QStringLiteral("2-1"))),
                 QStringLiteral("测速异常"));
    }

    void selectingAZone()
    {
        // The scene still carries zone 4 with its notice and pay rule, so the checks below can
        // tell old values from those of the picked zone.
        const QJsonObject scene = json(R"({"scene_type":"desk","scene_name":"Desk","use_type":"0",
            "zone_id":4,"apply_readme":"old","pay_rule_unit":60,"pay_rule_value":120})");
        const QJsonObject picked = json(R"({"zone_id":9,"name":"Nine","operator":"3","zone_id_alias":"9-3",
            "delay_time":17,"queue_no":2,"queue_desc":"busy"})");
        const QJsonObject selected = RegionRules::selZone(scene, picked);
        QCOMPARE(selected.value(QStringLiteral("scene_type")).toString(), QStringLiteral("desk"));
        QCOMPARE(selected.value(QStringLiteral("zone_id")).toInt(), 9);
        QCOMPARE(selected.value(QStringLiteral("zone_id_alias")).toString(), QStringLiteral("9-3"));
        QCOMPARE(selected.value(QStringLiteral("delay_time")).toInt(), 17);
        QCOMPARE(selected.value(QStringLiteral("queue_no")).toInt(), 2);
        // The picked zone has no notice, so the old one must go. Its queue_desc is not carried
        // over either.
        QVERIFY(!selected.contains(QStringLiteral("apply_readme")));
        QVERIFY(!selected.contains(QStringLiteral("queue_desc")));
        // The picked zone has no pay rule, so unit and value become 1 each instead of staying at
        // the scene's 60 and 120.
        QCOMPARE(selected.value(QStringLiteral("pay_rule_unit")).toInt(), 1);
        QCOMPARE(selected.value(QStringLiteral("pay_rule_value")).toInt(), 1);
        QVERIFY(RegionRules::hasSelectedZone(selected));
        // A card click takes the delay the card shows, not the record's old one.
        const QHash<QString, int> delays{{QStringLiteral("9-3"), 33}};
        // The delay table holds 33 for alias "9-3" and the record 17; the table wins.
        QCOMPARE(RegionRules::selZoneFromCard(scene, picked, delays).value(QStringLiteral("delay_time")).toInt(), 33);
        QVERIFY(!RegionRules::hasSelectedZone(json(R"({"scene_type":"desk"})")));
    }

    void startingFromTheScenesZone()
    {
        // A zone_id of 0 means that no zone is chosen, so there is nothing to start from.
        QVERIFY(!RegionRules::initCurZone(json(R"({"zone_id":0})")));
        const auto cur = RegionRules::initCurZone(json(R"({"zone_id":5,"operator":3,"use_type":"0"})"));
        QVERIFY(cur);
        // The operator is a number in the scene but text in the result, which is also how the
        // carrier lists are keyed.
        QCOMPARE(cur->op, QStringLiteral("3"));
        QCOMPARE(cur->useType, QStringLiteral("0"));
        QCOMPARE(cur->selected.value(QStringLiteral("zone_id")).toInt(), 5);
    }

    // After loading, a selection that is a zone without carrier list is
    // selected again with its fresh fields; a carrier copy is not.
    void reselectingAfterLoading()
    {
        const RegionRules::ZoneLists lists = RegionRules::splitZones(zorelist(R"([
            {"zone_id":1,"operator":1,"queue_no":6,"dial_points":"{}"},
            {"zone_id":2,"isp_list":[{"operator":2,"dial_points":"{}"}]}])"));
        // Only the alias is matched: the remembered queue of 0 plays no part, and the record
        // returned is the loaded one with queue 6.
        const auto again = RegionRules::zoneToReselect(lists, json(R"({"zone_id_alias":"1-1","queue_no":0})"));
        QVERIFY(again);
        QCOMPARE(again->value(QStringLiteral("queue_no")).toInt(), 6);
        // Alias "2-2" does exist among the loaded zones, but it comes from a carrier list and so
        // is not a plain alias.
        QVERIFY(!RegionRules::zoneToReselect(lists, json(R"({"zone_id_alias":"2-2"})")));
        QVERIFY(!RegionRules::zoneToReselect(lists, json("{}")));
    }

    void connectionNote_data()
    {
        QTest::addColumn<QString>("useType");
        QTest::addColumn<QByteArray>("selected");
        QTest::addColumn<QString>("note");
        QTest::newRow("coins") << QStringLiteral("0") << QByteArray(R"({"apply_readme":"按分钟扣费"})")
                               << QStringLiteral("按分钟扣费");
        QTest::newRow("coins, no notice") << QStringLiteral("0") << QByteArray("{}") << QStringLiteral("-");
        // Mode "1" ignores the zone's notice and builds the text from the user's duration, which
        // is 35 in every row.
        QTest::newRow("time card") << QStringLiteral("1") << QByteArray(R"({"apply_readme":"x"})")
                                   << QStringLiteral("剩余时长35分钟");
    }
    void connectionNote()
    {
        QFETCH(QString, useType);
        QFETCH(QByteArray, selected);
        QFETCH(QString, note);
        QCOMPARE(RegionRules::connectNote(useType, json(selected), json(R"({"duration":35})")), note);
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc file included after the class, as on the next
// line.
HALVANE_TEST(RegionRulesTest);
#include "tst_region_rules.moc"
