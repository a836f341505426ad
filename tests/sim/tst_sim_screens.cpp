// The states the flow screens show, driven through the operator API of the
// real korvi-sim at --time-scale 600: full zones that stay full, holds, a
// slowed or paused clock, zone queue settings, zones without probe
// addresses, pushes of any shape, and the performance scenario.
#include "sim_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

using namespace Qt::StringLiterals;

namespace {

// Sent as access_key in the zonelist and applyresource calls and as accessKey in the push socket's
// address.
const QString kKey = QStringLiteral("halvane-dev-access");

// An answer without a body gives an empty object, so numbers read from it come out as 0 and texts
// as empty.
QJsonObject body(const QJsonObject& answer)
{
    return answer.value(QStringLiteral("body")).toObject();
}

// Every zone of a zonelist answer, by id.
QHash<qint64, QJsonObject> zonesOf(const QJsonObject& zonelist)
{
    QHash<qint64, QJsonObject> out;
    // Zones are nested in groups. The group itself is dropped, and an id listed twice would keep
    // its last entry.
    for (const auto& g : body(zonelist).value(u"zone_group"_s).toArray())
        for (const auto& z : g.toObject().value(u"zone_list"_s).toArray())
            out.insert(z.toObject().value(u"zone_id"_s).toInteger(), z.toObject());
    return out;
}

} // namespace

// Each test, and each data row, runs against its own simulator: init() starts one and logs in user
// 10001, cleanup() drops it. user() and apply() speak for that login, so m_token must be set
// before either is used.
class TstSimScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fullZoneStillQueuesLater_data();
    void fullZoneStillQueuesLater();
    void holdKeepsTheState_data();
    void holdKeepsTheState();
    void slowPreparationWhilePolled();
    void pausedClockStopsBilling();
    void zoneQueueSettings();
    void zonesWithoutProbeAddress();
    void pushesOfAnyShape_data();
    void pushesOfAnyShape();
    void performanceScenarioServes();

private:
    QJsonObject user();
    QJsonObject apply(qint64 zoneId, int sceneType);
    std::unique_ptr<SimProcess> m_sim;
    QString m_token;
};

void TstSimScreens::init()
{
    // Qt Test calls init() before every row, so holds, zone settings and clock changes of one row
    // do not reach the next. If a check here fails, the test function itself is not run.
    m_sim = std::make_unique<SimProcess>();
    QVERIFY(m_sim->start({u"--time-scale"_s, u"600"_s}));
    m_token = m_sim->qrLogin(10001);
    QVERIFY(!m_token.isEmpty());
}

void TstSimScreens::cleanup()
{
    m_sim.reset();
}

// Asks the simulator anew on each call. While the clock runs, two calls in a row may see different
// states, so tests that compare values pause it first or keep one answer.
QJsonObject TstSimScreens::user()
{
    return body(m_sim->call(u"getuserinfo"_s, {}, m_token, 10001));
}

// Returns the whole answer, not just its body, so that callers can check the code first. The state
// that follows is read through user().
QJsonObject TstSimScreens::apply(qint64 zoneId, int sceneType)
{
    return m_sim->call(u"applyresource"_s,
                       {{u"zone_id"_s, zoneId}, {u"type"_s, 0}, {u"scene_type"_s, sceneType}, {u"access_key"_s, kKey}},
                       m_token, 10001);
}

void TstSimScreens::fullZoneStillQueuesLater_data()
{
    QTest::addColumn<qint64>("zoneId");
    QTest::addColumn<int>("sceneType");
    QTest::newRow("102 turns over every minute") << qint64(102) << 1;
    QTest::newRow("201 with one waiting") << qint64(201) << 2;
    QTest::newRow("303 with two waiting") << qint64(303) << 3;
}

// Ten real minutes at scale 600 are 6000 simulated minutes of turnovers.
void TstSimScreens::fullZoneStillQueuesLater()
{
    QFETCH(qint64, zoneId);
    QFETCH(int, sceneType);
    // Another user waits in line meanwhile, gets a machine and gives it back.
    const QString other = m_sim->qrLogin(10005, u"machine-b"_s);
    // User 10005 goes through the same zone with a token and machine id of its own, apart from the
    // login of 10001 that the rest of the test uses.
    const QJsonObject otherApply{
        {u"zone_id"_s, zoneId}, {u"type"_s, 0}, {u"scene_type"_s, sceneType}, {u"access_key"_s, kKey}};
    QCOMPARE(SimProcess::code(m_sim->call(u"applyresource"_s, otherApply, other, 10005, u"machine-b"_s)), 0);
    QVERIFY(m_sim->admin(u"advance"_s, {{u"minutes"_s, 6000}}).value(u"ok"_s).toBool());
    // State 6 means a machine is assigned: the line moved far enough to serve this user too, and
    // the release below is then a real one.
    QCOMPARE(body(m_sim->call(u"getuserinfo"_s, {}, other, 10005, u"machine-b"_s)).value(u"res_state"_s).toInt(), 6);
    QCOMPARE(
        SimProcess::code(m_sim->call(u"releaseresource"_s, {{u"zone_id"_s, zoneId}}, other, 10005, u"machine-b"_s)), 0);
    // Stopped, so places in line do not move while they are compared.
    QVERIFY(m_sim->admin(u"clock"_s, {{u"paused"_s, true}}).value(u"ok"_s).toBool());
    const QJsonObject zone = zonesOf(m_sim->call(u"zonelist"_s, {{u"access_key"_s, kKey}}, m_token, 10001))
                                 .value(zoneId);
    // Despite 6000 minutes of turnovers the line has not run dry. User 10001 is not in it yet, so
    // this number counts only others.
    const qint64 waiting = zone.value(u"queue_no"_s).toInteger();
    QVERIFY(waiting > 0);
    QCOMPARE(zone.value(u"queue_desc"_s).toString(), QStringLiteral("当前排队%1人").arg(waiting));
    // The operator's state keys its zones by the id as text, hence the conversion.
    const QJsonObject
        runtime = m_sim->adminGet(u"state"_s).value(u"zones"_s).toObject().value(QString::number(zoneId)).toObject();
    // No machine is free, so the apply below has to end in the line and not in preparation.
    QCOMPARE(runtime.value(u"busy_others"_s).toInt(), runtime.value(u"machines"_s).toInt());
    QCOMPARE(runtime.value(u"waiting_others"_s).toInteger(), waiting);

    QCOMPARE(SimProcess::code(apply(zoneId, sceneType)), 0);
    QCOMPARE(user().value(u"res_state"_s).toInt(), 4);
    // The user joins at the end: with 5 waiting, the place is 6. This holds only because the clock
    // is still paused.
    QCOMPARE(user().value(u"queue_no"_s).toInteger(), waiting + 1);
    // Running again, the line moves and the user gets a machine.
    m_sim->admin(u"clock"_s, {{u"paused"_s, false}});
    // 20 real seconds at scale 600 are 12000 simulated seconds, or 200 minutes, for the line to
    // reach the user.
    QTRY_VERIFY_WITH_TIMEOUT(user().value(u"res_state"_s).toInt() == 6, 20000);
}

void TstSimScreens::holdKeepsTheState_data()
{
    // Each row names the state to hold and the one expected after release. The first three go on
    // to an assigned machine, while the in-use row ends at 0 because its balance is spent by then.
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("afterRelease"); // the state once the hold is lifted and time moves on
    QTest::newRow("applying") << 1 << 6;
    QTest::newRow("in line") << 4 << 6;
    QTest::newRow("assigned") << 6 << 6;
    QTest::newRow("in use with an empty balance") << 2 << 0;
}

void TstSimScreens::holdKeepsTheState()
{
    QFETCH(int, state);
    QFETCH(int, afterRelease);
    // Zone 101 costs 2 coins a minute, as pausedClockStopsBilling() checks, so 3 coins are gone
    // early in the 60 minutes advanced below. The in-use row thus reaches an empty balance while
    // held.
    QVERIFY(m_sim->admin(u"users"_s, {{u"uid"_s, 10001}, {u"coin"_s, 3}}).value(u"ok"_s).toBool());
    // The hold puts the user straight into the wanted state, with no apply before it.
    const QJsonObject held = m_sim->admin(
        u"resource"_s, {{u"uid"_s, 10001}, {u"action"_s, u"hold"_s}, {u"state"_s, state}, {u"zone_id"_s, 101}});
    QCOMPARE(held.value(u"res_state"_s).toInt(), state);
    const qint64 place = user().value(u"queue_no"_s).toInteger();
    // Both sides are booleans: a place in line must exist in state 4 and must be absent in every
    // other row.
    QCOMPARE(place > 0, state == 4);
    // Without a hold this call takes the user from 6 to 2, as pausedClockStopsBilling() relies on.
    // Here the loop below must still find 6.
    if (state == 6) // the connection data is given, the state stays
        QCOMPARE(SimProcess::code(
                     m_sim->call(u"queryresource"_s, {{u"zone_id"_s, 101}, {u"net_type"_s, 1}}, m_token, 10001)),
                 0);
    // Four steps of 15 minutes, checked after each, so a state that slipped and came back between
    // steps would be more likely to show than after one jump of 60.
    for (int i = 0; i < 4; ++i) {
        m_sim->admin(u"advance"_s, {{u"minutes"_s, 15}});
        const QJsonObject now = user();
        QCOMPARE(now.value(u"res_state"_s).toInt(), state);
        QCOMPARE(now.value(u"queue_no"_s).toInteger(), place);
    }
    // The balance is used up and stops at 0 rather than going negative, yet the session was still
    // in state 2 above.
    if (state == 2)
        QCOMPARE(user().value(u"coin"_s).toInt(), 0);
    QVERIFY(m_sim->admin(u"resource"_s, {{u"uid"_s, 10001}, {u"action"_s, u"unhold"_s}}).value(u"ok"_s).toBool());
    // Lifting the hold and moving time are separate steps; the state is polled because the change
    // may take a moment to show.
    m_sim->admin(u"advance"_s, {{u"minutes"_s, 1}});
    QTRY_COMPARE(user().value(u"res_state"_s).toInt(), afterRelease);
}

// Preparation can be slowed to a crawl while queues and billing run fast:
// a poll sees state 1 for as long as it looks.
void TstSimScreens::slowPreparationWhilePolled()
{
    // Only the preparation scale changes. The queue scale must still be the 600 given at start,
    // which shows that the two are independent.
    const QJsonObject clock = m_sim->admin(u"clock"_s, {{u"prepare_scale"_s, 0.001}});
    QCOMPARE(clock.value(u"scales"_s).toObject().value(u"prepare"_s).toDouble(), 0.001);
    QCOMPARE(clock.value(u"scales"_s).toObject().value(u"queue"_s).toDouble(), 600.0);
    QCOMPARE(SimProcess::code(apply(101, 1)), 0);
    // 15 polls 40 ms apart take about 0.6 real seconds. At scale 600 that would be 6 simulated
    // minutes, at 0.001 it is less than a simulated millisecond.
    for (int i = 0; i < 15; ++i) {
        QCOMPARE(user().value(u"res_state"_s).toInt(), 1);
        QTest::qWait(40);
    }
    // The application already under way picks up the new scale and completes; no second apply is
    // made.
    m_sim->admin(u"clock"_s, {{u"prepare_scale"_s, 600}});
    QTRY_COMPARE(user().value(u"res_state"_s).toInt(), 6);
}

void TstSimScreens::pausedClockStopsBilling()
{
    QCOMPARE(SimProcess::code(apply(101, 1)), 0);
    QTRY_COMPARE(user().value(u"res_state"_s).toInt(), 6);
    // Fetching the connection data turns the assigned machine into one in use, state 2, where
    // coins and time are counted.
    QCOMPARE(
        SimProcess::code(m_sim->call(u"queryresource"_s, {{u"zone_id"_s, 101}, {u"net_type"_s, 1}}, m_token, 10001)),
        0);
    // Paused before the snapshot is taken; otherwise billing could move on between the snapshot
    // and the comparisons.
    QVERIFY(m_sim->admin(u"clock"_s, {{u"paused"_s, true}}).value(u"paused"_s).toBool());
    const QJsonObject before = user();
    QCOMPARE(before.value(u"res_state"_s).toInt(), 2);
    QTest::qWait(300); // three simulated minutes, were the clock running
    QCOMPARE(user().value(u"coin"_s), before.value(u"coin"_s));
    QCOMPARE(user().value(u"use_time"_s), before.value(u"use_time"_s));
    // By hand it still moves: two more units of 2 coins.
    m_sim->admin(u"advance"_s, {{u"minutes"_s, 2}});
    QCOMPARE(user().value(u"coin"_s).toInt(), before.value(u"coin"_s).toInt() - 4);
    // use_time is in seconds: 2 minutes add 120, while the coins drop by 2 x 2 = 4.
    QCOMPARE(user().value(u"use_time"_s).toInteger(), before.value(u"use_time"_s).toInteger() + 120);
    m_sim->admin(u"clock"_s, {{u"paused"_s, false}});
    // Strictly below the balance left by the manual advance, so only billing after the clock
    // resumed can satisfy it.
    QTRY_VERIFY(user().value(u"coin"_s).toInt() < before.value(u"coin"_s).toInt() - 4);
}

void TstSimScreens::zoneQueueSettings()
{
    // Stopped first, so the line does not move under the settings.
    m_sim->admin(u"clock"_s, {{u"paused"_s, true}});
    QCOMPARE(SimProcess::code(apply(102, 1)), 0);
    // Place 4 means that three others are ahead in zone 102 at the start.
    QCOMPARE(user().value(u"queue_no"_s).toInteger(), qint64(4));
    // The setting counts the others only, so 12345 of them put the user at 12346.
    QVERIFY(m_sim->admin(u"zone"_s, {{u"zone_id"_s, 102}, {u"waiting"_s, 12345}}).value(u"ok"_s).toBool());
    QCOMPARE(user().value(u"queue_no"_s).toInteger(), qint64(12346));
    const QJsonObject listed = zonesOf(m_sim->call(u"zonelist"_s, {{u"access_key"_s, kKey}, {u"scene_type"_s, 1}},
                                                   m_token, 10001))
                                   .value(102);
    // The list now counts the user as well, unlike in fullZoneStillQueuesLater(), where the user
    // had not applied yet.
    QCOMPARE(listed.value(u"queue_no"_s).toInteger(), qint64(12346));
    QCOMPARE(listed.value(u"queue_desc"_s).toString(), QStringLiteral("当前排队12346人"));

    // A line beside free machines cannot be; nothing changes.
    const QJsonObject refused = m_sim->admin(u"zone"_s, {{u"zone_id"_s, 102}, {u"machines"_s, 5}});
    QVERIFY(!refused.value(u"ok"_s).toBool());
    QVERIFY(!refused.value(u"error"_s).toString().isEmpty());
    QCOMPARE(user().value(u"queue_no"_s).toInteger(), qint64(12346));

    // A free machine and nobody ahead: the user gets it at once.
    QVERIFY(
        m_sim->admin(u"zone"_s, {{u"zone_id"_s, 102}, {u"machines"_s, 3}, {u"waiting"_s, 0}}).value(u"ok"_s).toBool());
    // The clock is still paused, so preparation cannot finish and state 1 can be compared
    // directly, without polling.
    QCOMPARE(user().value(u"res_state"_s).toInt(), 1);
    const QJsonObject zone = m_sim->adminGet(u"state"_s).value(u"zones"_s).toObject().value(u"102"_s).toObject();
    // A machine being prepared already counts as in use by its user.
    QCOMPARE(zone.value(u"in_use"_s).toArray(), QJsonArray{10001});
    QCOMPARE(zone.value(u"idle"_s).toBool(), zone.value(u"queue_no"_s).toInt() == 0);
}

// The "no probe address" paths: a zone listed without dial_points, switched
// at run time or flagged in the scenario.
void TstSimScreens::zonesWithoutProbeAddress()
{
    // 301 and 303 cover the two places an address can be: on the zone itself, or on each entry of
    // its isp_list.
    QVERIFY(m_sim->admin(u"zone"_s, {{u"zone_id"_s, 301}, {u"no_dial_points"_s, true}}).value(u"ok"_s).toBool());
    QVERIFY(m_sim->admin(u"zone"_s, {{u"zone_id"_s, 303}, {u"no_dial_points"_s, true}}).value(u"ok"_s).toBool());
    const auto zones = zonesOf(
        m_sim->call(u"zonelist"_s, {{u"access_key"_s, kKey}, {u"scene_type"_s, 3}}, m_token, 10001));
    QVERIFY(!zones.value(301).contains(u"dial_points"_s));
    for (const auto& c : zones.value(303).value(u"isp_list"_s).toArray())
        QVERIFY(!c.toObject().contains(u"dial_points"_s));
    // Zone 302 was not switched and keeps its addresses, so the setting works per zone.
    QVERIFY(zones.value(302).value(u"isp_list"_s).toArray().first().toObject().contains(u"dial_points"_s));

    // Declared before the second simulator and so destroyed after it: the scenario file stays in
    // place while that one exists.
    QTemporaryDir dir;
    QFile file(dir.filePath(u"scenario.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QJsonObject zone{{u"zone_id"_s, 9},      {u"scene_type"_s, 1},        {u"name"_s, u"无测速区"_s},
                           {u"operator"_s, 2},     {u"no_dial_points"_s, true}, {u"pay_rule_value"_s, 1},
                           {u"pay_rule_unit"_s, 1}};
    file.write(
        QJsonDocument(
            QJsonObject{{u"scenes"_s, QJsonArray{QJsonObject{{u"scene_type"_s, 1}, {u"scene_name"_s, u"场景"_s}}}},
                        {u"zones"_s, QJsonArray{zone}},
                        {u"users"_s, QJsonArray{QJsonObject{{u"uid"_s, 10001}, {u"is_real_name"_s, 1}}}}})
            .toJson());
    // Closing flushes the buffered text, so the simulator started next reads a complete file.
    file.close();
    SimProcess flagged;
    QVERIFY(flagged.start({u"--scenario"_s, file.fileName()}));
    // The token from init() belongs to the other simulator, so this one needs its own login.
    const QString token = flagged.qrLogin(10001);
    const QJsonObject listed = zonesOf(flagged.call(u"zonelist"_s, {{u"access_key"_s, kKey}}, token, 10001)).value(9);
    QCOMPARE(listed.value(u"operator"_s).toInt(), 2);
    QVERIFY(!listed.contains(u"dial_points"_s));
}

void TstSimScreens::pushesOfAnyShape_data()
{
    // request is what the operator API is given, frame the exact text the socket must deliver.
    // Without a cmdid the frame carries 100001, and an event's type travels as JSON text inside
    // message, hence the escaped quotes. A raw request is sent with no wrapping.
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<QString>("frame");
    QTest::newRow("event of another type")
        << QJsonObject{{u"type"_s, 3}} << R"({"header":{"cmdid":100001},"message":"{\"type\":3}"})";
    QTest::newRow("message that is not JSON")
        << QJsonObject{{u"message"_s, u"not json"_s}} << R"({"header":{"cmdid":100001},"message":"not json"})";
    QTest::newRow("KICK under another cmdid")
        << QJsonObject{{u"cmdid"_s, 5}, {u"type"_s, 2}} << R"({"header":{"cmdid":5},"message":"{\"type\":2}"})";
    QTest::newRow("raw text") << QJsonObject{{u"raw"_s, u"hello"_s}} << u"hello"_s;
}

// None of these end the login: only a real KICK event does.
void TstSimScreens::pushesOfAnyShape()
{
    QFETCH(QJsonObject, request);
    QWebSocket ws;
    // Attached before the socket opens, so no frame can arrive unrecorded.
    QSignalSpy received(&ws, &QWebSocket::textMessageReceived);
    ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/korvi/clientws/ws?uid=10001&machineid=machine-a&accessKey=%2")
                     .arg(m_sim->push())
                     .arg(kKey)));
    QTRY_COMPARE(ws.state(), QAbstractSocket::ConnectedState);
    // The client side may report connected before the simulator lists the connection. Pushing
    // earlier could find nobody to send to.
    QTRY_COMPARE(m_sim->adminGet(u"state"_s).value(u"push_connections"_s).toArray().size(), 1);
    request.insert(u"uid"_s, 10001);
    QCOMPARE(m_sim->admin(u"push"_s, request).value(u"sent"_s).toInt(), 1);
    QTRY_COMPARE(received.size(), 1);
    QTEST(received.first().first().toString(), "frame");
    // The token must still be accepted after the push.
    QCOMPARE(SimProcess::code(m_sim->call(u"getuserinfo"_s, {}, m_token, 10001)), 0);
}

void TstSimScreens::performanceScenarioServes()
{
    SimProcess perf;
    QVERIFY(perf.start({u"--scenario"_s, u":/sim/perf_scenario.json"_s, u"--time-scale"_s, u"600"_s}));
    const QString token = perf.qrLogin(10001);
    QCOMPARE(body(perf.call(u"bizscenelist"_s, {}, token, 10001)).value(u"list"_s).toArray().size(), 20);
    const auto zones = zonesOf(perf.call(u"zonelist"_s, {{u"access_key"_s, kKey}}, token, 10001));
    // The hash is keyed by zone id, so 100 entries also prove that no id is repeated.
    QCOMPARE(zones.size(), 100);
    int full = 0;
    // Number and text come from one answer, so they must agree even though the clock is running.
    for (const auto& z : zones) {
        const qint64 queue = z.value(u"queue_no"_s).toInteger();
        full += queue > 0 ? 1 : 0;
        QCOMPARE(z.value(u"queue_desc"_s).toString(),
                 queue > 0 ? QStringLiteral("当前排队%1人").arg(queue) : QStringLiteral("空闲，无需排队"));
    }
    // The scenario must offer both kinds, zones with a line and idle ones, or one of the two texts
    // above would go unchecked.
    QVERIFY(full > 0 && full < 100);
}

// Runs on QCoreApplication: the event loop that sockets and polling need, without a display.
QTEST_GUILESS_MAIN(TstSimScreens)
#include "tst_sim_screens.moc"
