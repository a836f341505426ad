// The simulated world without a network: the clock and its lanes, the
// living zone queue, check-in progress, the invitation ladder, orders on
// the simulated calendar, and what the built-in and performance scenarios
// offer the screens.
#include "checkin_progress.h"
#include "invite_ladder.h"
#include "order_book.h"
#include "scenario.h"
#include "sim_clock.h"
#include "user_record.h"
#include "zone_runtime.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kDayMs = 24 * 3600 * 1000;

using Lane = SimClock::Lane;
const QList<Lane> kLanes{Lane::Calendar, Lane::Prepare, Lane::Queue, Lane::Billing};

// One zone of `machines` with `busy` simulated users and `waiting` in line,
// turning over every 10 s.
ZoneRuntime zoneOf(int machines, int busy, int waiting)
{
    Scenario s;
    QString error;
    const QJsonObject zone{{u"zone_id"_s, 7},          {u"scene_type"_s, 1}, {u"pay_rule_unit"_s, 1},
                           {u"machines"_s, machines},  {u"busy"_s, busy},    {u"waiting"_s, waiting},
                           {u"turnover_seconds"_s, 10}};
    Scenario::fromJson({{u"scenes"_s, QJsonArray{QJsonObject{{u"scene_type"_s, 1}}}}, {u"zones"_s, QJsonArray{zone}}},
                       &s, &error);
    ZoneRuntime z;
    z.reset(s, 0);
    return z;
}

} // namespace

class TstSimModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void clockLanesMoveTogether();
    void fullZoneStaysFull();
    void heldPlaceKeepsItsNumber();
    void idleZoneNeverQueues();
    void zoneSettings_data();
    void zoneSettings();
    void checkinProgress_data();
    void checkinProgress();
    void invitationRewards_data();
    void invitationRewards();
    void ordersFailAfterTheWindow();
    void builtInZonesForTheZonePage();
    void performanceScenario();
};

void TstSimModel::initTestCase()
{
    Q_INIT_RESOURCE(sim);
}

void TstSimModel::clockLanesMoveTogether()
{
    SimClock clock(600);
    clock.setPaused(true);
    QCOMPARE(clock.scale(Lane::Calendar), 1.0);
    QCOMPARE(clock.scale(Lane::Billing), 600.0);
    QList<qint64> before;
    for (const Lane lane : kLanes)
        before << clock.nowMs(lane);
    const qint64 epoch = clock.epochMs();
    // A paused clock stands still, whatever a lane's speed is set to.
    QTest::qWait(30);
    clock.setScale(Lane::Prepare, 0.001);
    clock.advance(90000);
    for (int i = 0; i < kLanes.size(); ++i)
        QCOMPARE(clock.nowMs(kLanes.at(i)), before.at(i) + 90000);
    QCOMPARE(clock.epochMs(), epoch + 90000);
    QCOMPARE(clock.scale(Lane::Prepare), 0.001);
    QCOMPARE(clock.scale(Lane::Queue), 600.0);
    // Running again, the fast lane gets ahead of the slow one.
    clock.setPaused(false);
    QTRY_VERIFY(clock.nowMs(Lane::Queue) - clock.nowMs(Lane::Prepare) > 600);
    // The calendar's lead over the real clock survives a restart.
    SimClock restarted(600);
    restarted.setCalendarLeadMs(clock.calendarLeadMs());
    QVERIFY(qAbs(restarted.epochMs() - clock.epochMs()) < 60000);
}

// However long the clock runs, a full zone keeps its line, and a real user
// in it moves up one place per turnover until a machine is free.
void TstSimModel::fullZoneStaysFull()
{
    ZoneRuntime z = zoneOf(2, 2, 3);
    z.enqueue(7, 42);
    QCOMPARE(z.position(7, 42), qint64(4));
    QVERIFY(z.tick(10000).isEmpty());
    QCOMPARE(z.position(7, 42), qint64(3));
    QCOMPARE(z.queueLength(7), qint64(4));
    QCOMPARE(z.tick(40000), QList<qint64>{42});
    QVERIFY(z.tick(10 * kDayMs).isEmpty());
    QCOMPARE(z.queueLength(7), qint64(4));
    QVERIFY(!z.hasFreeMachine(7));
    z.enqueue(7, 43);
    QCOMPARE(z.position(7, 43), qint64(5));
}

void TstSimModel::heldPlaceKeepsItsNumber()
{
    ZoneRuntime z = zoneOf(1, 1, 5);
    z.enqueue(7, 42);
    z.enqueue(7, 43);
    z.setHeld(42, true);
    // Those ahead stand still, those behind pass the held user.
    QCOMPARE(z.tick(10000), QList<qint64>{43});
    QVERIFY(z.tick(60000).isEmpty());
    QCOMPARE(z.position(7, 42), qint64(6));
    // Released, the user moves up again: the line ahead gets machines first.
    z.setHeld(42, false);
    QVERIFY(z.leave(7, 43).isEmpty());
    QCOMPARE(z.position(7, 42), qint64(5));
    QVERIFY(z.tick(105000).isEmpty());
    QCOMPARE(z.position(7, 42), qint64(1));
    QCOMPARE(z.tick(110000), QList<qint64>{42});
}

void TstSimModel::idleZoneNeverQueues()
{
    ZoneRuntime z = zoneOf(2, 1, 0);
    QVERIFY(z.hasFreeMachine(7));
    QCOMPARE(z.queueLength(7), qint64(0));
    z.occupy(7, 42);
    // The last machine taken, a newcomer stands in line at once.
    QVERIFY(!z.hasFreeMachine(7));
    QCOMPARE(z.queueLength(7), qint64(1));
    // The machine given back goes to the one in line; the zone stays full.
    QVERIFY(z.leave(7, 42).isEmpty());
    QCOMPARE(z.describe(7).value(u"busy_others"_s).toInt(), 2);
    QCOMPARE(z.queueLength(7), qint64(1));
}

void TstSimModel::zoneSettings_data()
{
    QTest::addColumn<QJsonObject>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("position"); // of the queued user afterwards
    QTest::newRow("five-digit place") << QJsonObject{{u"waiting"_s, 12344}} << true << qint64(12345);
    QTest::newRow("more machines than users")
        << QJsonObject{{u"machines"_s, 3}, {u"busy"_s, 2}, {u"waiting"_s, 0}} << true << qint64(0);
    QTest::newRow("waiting beside a free machine")
        << QJsonObject{{u"machines"_s, 3}, {u"waiting"_s, 4}} << false << qint64(4);
    QTest::newRow("busy above machines") << QJsonObject{{u"busy"_s, 5}} << false << qint64(4);
    QTest::newRow("waiting too long") << QJsonObject{{u"waiting"_s, 100000}} << false << qint64(4);
}

void TstSimModel::zoneSettings()
{
    QFETCH(QJsonObject, args);
    QFETCH(bool, ok);
    ZoneRuntime z = zoneOf(2, 2, 3);
    z.enqueue(7, 42);
    QList<qint64> promoted;
    QCOMPARE(z.configure(7, args, &promoted).isEmpty(), ok);
    QTEST(z.position(7, 42), "position");
    QCOMPARE(promoted.contains(42), ok && z.position(7, 42) == 0);
    // Either a free machine and nobody waiting, or no free machine and a line.
    QCOMPARE(z.describe(7).value(u"free_machines"_s).toInt() > 0, z.queueLength(7) == 0);
}

void TstSimModel::checkinProgress_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("today");
    QTest::addColumn<int>("dayTomorrow"); // activity day one calendar day later
    QTest::newRow("fresh") << 0 << 1 << true << false << 1;
    QTest::newRow("two claimed, today open") << 2 << 3 << true << false << 3;
    QTest::newRow("three claimed, today among them") << 3 << 3 << true << true << 4;
    QTest::newRow("cycle finished today") << 7 << 7 << true << true << 1;
    QTest::newRow("gap") << 2 << 5 << false << false << 0;
    QTest::newRow("beyond the cycle") << 7 << 8 << false << false << 0;
    QTest::newRow("nothing claimed today") << 0 << 0 << false << false << 0;
}

void TstSimModel::checkinProgress()
{
    QFETCH(int, count);
    QFETCH(int, day);
    QFETCH(bool, ok);
    const qint64 now = SimClock(1).epochMs();
    UserRecord u;
    QCOMPARE(CheckinProgress::set(u, count, day, 7, now).isEmpty(), ok);
    if (!ok)
        return;
    QTEST(CheckinProgress::checkedInToday(u, now), "today");
    QCOMPARE(CheckinProgress::activityDay(u, 7, now), day);
    int dated = 0;
    for (const auto& d : u.checkinDates)
        dated += d.toString().isEmpty() ? 0 : 1;
    QCOMPARE(dated, count);
    QTEST(CheckinProgress::activityDay(u, 7, now + kDayMs), "dayTomorrow");
    QCOMPARE(CheckinProgress::restarts(u, 7, now + kDayMs), count == 7);
}

void TstSimModel::invitationRewards_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rewards");
    QTest::newRow("first person: reward and first tier") << 1 << "30分钟+20金币" << 2;
    QTest::newRow("second person: reward only") << 2 << "30分钟" << 1;
    QTest::newRow("third person: time tier") << 3 << "30分钟+120分钟" << 2;
    QTest::newRow("twentieth person: coin tier") << 20 << "30分钟+500金币" << 2;
}

void TstSimModel::invitationRewards()
{
    QFETCH(int, n);
    const InviteLadder ladder(Scenario::builtIn().invite());
    QTEST(ladder.prizeTextFor(n), "text");
    QTEST(int(ladder.rewardsFor(n).size()), "rewards");
}

void TstSimModel::ordersFailAfterTheWindow()
{
    const qint64 now = SimClock(1).epochMs();
    const QJsonObject sku = Scenario::builtIn().sku(2001);
    UserRecord u;
    u.orders.append(OrderBook::make(QStringLiteral("KO-1"), sku, now));
    QVERIFY(!OrderBook::failOverdue(u, now + OrderBook::kPayWindowMs));
    QVERIFY(OrderBook::failOverdue(u, now + OrderBook::kPayWindowMs + 1));
    QCOMPARE(u.orders.first().toObject().value(u"state"_s).toInt(), OrderBook::kFailed);
    const QJsonObject shown = OrderBook::publicRows(u.orders).first().toObject();
    QVERIFY(!shown.contains(u"create_ms"_s));
    QVERIFY(!shown.contains(u"sale_id"_s));
    QCOMPARE(shown.value(u"sale_name"_s).toString(), sku.value(u"name"_s).toString());
}

// What the zone page measures and shows of the built-in zones, as fixed
// rows: each zone's carriers ("operator:rtt", with the echo's mode where the
// scenario names one; a full echo otherwise) and the line when the world
// starts. Per scene the
// lowest-delay and the shortest-queue recommendation are different zones:
// scene 1: 102 (10 ms) and 101 (no line); scene 2: 201 (12 ms) and 202;
// scene 3: 303 (6 ms) and 301 (no line, and it answers where 302 does
// not). Carrier 3 of zone 101 measures above 60 ms.
void TstSimModel::builtInZonesForTheZonePage()
{
    const QStringList expected{
        u"101 scene 1: 1:30 2:60 3:150, line 0"_s,
        u"102 scene 1: 1:50 2:10 3:90, line 3"_s,
        u"201 scene 2: 1:30 2:30 3:12, line 1"_s,
        u"202 scene 2: 1:80 first 2:60 3:100, line 0"_s,
        u"301 scene 3: 1:10, line 0"_s,
        u"302 scene 3: 2:20 silent 3:36 refuse, line 0"_s,
        u"303 scene 3: 1:6 2:140, line 2"_s,
    };
    const Scenario s = Scenario::builtIn();
    ZoneRuntime runtime;
    runtime.reset(s, 0);
    QStringList actual;
    for (const auto& v : s.zones()) {
        const QJsonObject zone = v.toObject();
        const qint64 id = zone.value(u"zone_id"_s).toInteger();
        QJsonArray carriers = zone.value(u"isp_list"_s).toArray();
        if (carriers.isEmpty())
            carriers.append(zone);
        QStringList shown;
        for (const auto& c : carriers) {
            const QJsonObject carrier = c.toObject();
            QString text = u"%1:%2"_s.arg(carrier.value(u"operator"_s).toInt()).arg(carrier.value(u"rtt_ms"_s).toInt());
            if (carrier.contains(u"mode"_s))
                text += u' ' + carrier.value(u"mode"_s).toString();
            shown << text;
        }
        actual << u"%1 scene %2: %3, line %4"_s.arg(id)
                      .arg(zone.value(u"scene_type"_s).toInt())
                      .arg(shown.join(u' '))
                      .arg(runtime.queueLength(id));
    }
    QCOMPARE(actual, expected);
}

void TstSimModel::performanceScenario()
{
    Scenario s;
    QString error;
    QVERIFY2(Scenario::fromFile(QStringLiteral(":/sim/perf_scenario.json"), &s, &error), qPrintable(error));
    QCOMPARE(s.scenes().size(), 20);
    QCOMPARE(s.zones().size(), 100);
}

QTEST_GUILESS_MAIN(TstSimModel)
#include "tst_sim_model.moc"
