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

namespace {

const QString kKey = QStringLiteral("halvane-dev-access");

QJsonObject body(const QJsonObject &answer)
{
    return answer.value(QStringLiteral("body")).toObject();
}

// Every zone of a zonelist answer, by id.
QHash<qint64, QJsonObject> zonesOf(const QJsonObject &zonelist)
{
    QHash<qint64, QJsonObject> out;
    for (const auto &g : body(zonelist).value("zone_group").toArray())
        for (const auto &z : g.toObject().value("zone_list").toArray())
            out.insert(z.toObject().value("zone_id").toInteger(), z.toObject());
    return out;
}

} // namespace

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
    m_sim = std::make_unique<SimProcess>();
    QVERIFY(m_sim->start({"--time-scale", "600"}));
    m_token = m_sim->qrLogin(10001);
    QVERIFY(!m_token.isEmpty());
}

void TstSimScreens::cleanup()
{
    m_sim.reset();
}

QJsonObject TstSimScreens::user()
{
    return body(m_sim->call("getuserinfo", {}, m_token, 10001));
}

QJsonObject TstSimScreens::apply(qint64 zoneId, int sceneType)
{
    return m_sim->call("applyresource", {{"zone_id", zoneId}, {"type", 0}, {"scene_type", sceneType}, {"access_key", kKey}},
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
    const QString other = m_sim->qrLogin(10005, "machine-b");
    const QJsonObject otherApply{{"zone_id", zoneId}, {"type", 0}, {"scene_type", sceneType}, {"access_key", kKey}};
    QCOMPARE(SimProcess::code(m_sim->call("applyresource", otherApply, other, 10005, "machine-b")), 0);
    QVERIFY(m_sim->admin("advance", {{"minutes", 6000}}).value("ok").toBool());
    QCOMPARE(body(m_sim->call("getuserinfo", {}, other, 10005, "machine-b")).value("res_state").toInt(), 6);
    QCOMPARE(SimProcess::code(m_sim->call("releaseresource", {{"zone_id", zoneId}}, other, 10005, "machine-b")), 0);
    // Stopped, so places in line do not move while they are compared.
    QVERIFY(m_sim->admin("clock", {{"paused", true}}).value("ok").toBool());
    const QJsonObject zone = zonesOf(m_sim->call("zonelist", {{"access_key", kKey}}, m_token, 10001)).value(zoneId);
    const qint64 waiting = zone.value("queue_no").toInteger();
    QVERIFY(waiting > 0);
    QCOMPARE(zone.value("queue_desc").toString(), QStringLiteral("当前排队%1人").arg(waiting));
    const QJsonObject runtime = m_sim->adminGet("state").value("zones").toObject().value(QString::number(zoneId)).toObject();
    QCOMPARE(runtime.value("busy_others").toInt(), runtime.value("machines").toInt());
    QCOMPARE(runtime.value("waiting_others").toInteger(), waiting);

    QCOMPARE(SimProcess::code(apply(zoneId, sceneType)), 0);
    QCOMPARE(user().value("res_state").toInt(), 4);
    QCOMPARE(user().value("queue_no").toInteger(), waiting + 1);
    // Running again, the line moves and the user gets a machine.
    m_sim->admin("clock", {{"paused", false}});
    QTRY_VERIFY_WITH_TIMEOUT(user().value("res_state").toInt() == 6, 20000);
}

void TstSimScreens::holdKeepsTheState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("afterRelease");   // the state once the hold is lifted and time moves on
    QTest::newRow("applying") << 1 << 6;
    QTest::newRow("in line") << 4 << 6;
    QTest::newRow("assigned") << 6 << 6;
    QTest::newRow("in use with an empty balance") << 2 << 0;
}

void TstSimScreens::holdKeepsTheState()
{
    QFETCH(int, state);
    QFETCH(int, afterRelease);
    QVERIFY(m_sim->admin("users", {{"uid", 10001}, {"coin", 3}}).value("ok").toBool());
    const QJsonObject held = m_sim->admin("resource", {{"uid", 10001}, {"action", "hold"}, {"state", state}, {"zone_id", 101}});
    QCOMPARE(held.value("res_state").toInt(), state);
    const qint64 place = user().value("queue_no").toInteger();
    QCOMPARE(place > 0, state == 4);
    if (state == 6)   // the connection data is given, the state stays
        QCOMPARE(SimProcess::code(m_sim->call("queryresource", {{"zone_id", 101}, {"net_type", 1}}, m_token, 10001)), 0);
    for (int i = 0; i < 4; ++i) {
        m_sim->admin("advance", {{"minutes", 15}});
        const QJsonObject now = user();
        QCOMPARE(now.value("res_state").toInt(), state);
        QCOMPARE(now.value("queue_no").toInteger(), place);
    }
    if (state == 2)
        QCOMPARE(user().value("coin").toInt(), 0);
    QVERIFY(m_sim->admin("resource", {{"uid", 10001}, {"action", "unhold"}}).value("ok").toBool());
    m_sim->admin("advance", {{"minutes", 1}});
    QTRY_COMPARE(user().value("res_state").toInt(), afterRelease);
}

// Preparation can be slowed to a crawl while queues and billing run fast:
// a poll sees state 1 for as long as it looks.
void TstSimScreens::slowPreparationWhilePolled()
{
    const QJsonObject clock = m_sim->admin("clock", {{"prepare_scale", 0.001}});
    QCOMPARE(clock.value("scales").toObject().value("prepare").toDouble(), 0.001);
    QCOMPARE(clock.value("scales").toObject().value("queue").toDouble(), 600.0);
    QCOMPARE(SimProcess::code(apply(101, 1)), 0);
    for (int i = 0; i < 15; ++i) {
        QCOMPARE(user().value("res_state").toInt(), 1);
        QTest::qWait(40);
    }
    m_sim->admin("clock", {{"prepare_scale", 600}});
    QTRY_COMPARE(user().value("res_state").toInt(), 6);
}

void TstSimScreens::pausedClockStopsBilling()
{
    QCOMPARE(SimProcess::code(apply(101, 1)), 0);
    QTRY_COMPARE(user().value("res_state").toInt(), 6);
    QCOMPARE(SimProcess::code(m_sim->call("queryresource", {{"zone_id", 101}, {"net_type", 1}}, m_token, 10001)), 0);
    QVERIFY(m_sim->admin("clock", {{"paused", true}}).value("paused").toBool());
    const QJsonObject before = user();
    QCOMPARE(before.value("res_state").toInt(), 2);
    QTest::qWait(300);   // three simulated minutes, were the clock running
    QCOMPARE(user().value("coin"), before.value("coin"));
    QCOMPARE(user().value("use_time"), before.value("use_time"));
    // By hand it still moves: two more units of 2 coins.
    m_sim->admin("advance", {{"minutes", 2}});
    QCOMPARE(user().value("coin").toInt(), before.value("coin").toInt() - 4);
    QCOMPARE(user().value("use_time").toInteger(), before.value("use_time").toInteger() + 120);
    m_sim->admin("clock", {{"paused", false}});
    QTRY_VERIFY(user().value("coin").toInt() < before.value("coin").toInt() - 4);
}

void TstSimScreens::zoneQueueSettings()
{
    // Stopped first, so the line does not move under the settings.
    m_sim->admin("clock", {{"paused", true}});
    QCOMPARE(SimProcess::code(apply(102, 1)), 0);
    QCOMPARE(user().value("queue_no").toInteger(), qint64(4));
    QVERIFY(m_sim->admin("zone", {{"zone_id", 102}, {"waiting", 12345}}).value("ok").toBool());
    QCOMPARE(user().value("queue_no").toInteger(), qint64(12346));
    const QJsonObject listed = zonesOf(m_sim->call("zonelist", {{"access_key", kKey}, {"scene_type", 1}}, m_token, 10001)).value(102);
    QCOMPARE(listed.value("queue_no").toInteger(), qint64(12346));
    QCOMPARE(listed.value("queue_desc").toString(), QStringLiteral("当前排队12346人"));

    // A line beside free machines cannot be; nothing changes.
    const QJsonObject refused = m_sim->admin("zone", {{"zone_id", 102}, {"machines", 5}});
    QVERIFY(!refused.value("ok").toBool());
    QVERIFY(!refused.value("error").toString().isEmpty());
    QCOMPARE(user().value("queue_no").toInteger(), qint64(12346));

    // A free machine and nobody ahead: the user gets it at once.
    QVERIFY(m_sim->admin("zone", {{"zone_id", 102}, {"machines", 3}, {"waiting", 0}}).value("ok").toBool());
    QCOMPARE(user().value("res_state").toInt(), 1);
    const QJsonObject zone = m_sim->adminGet("state").value("zones").toObject().value("102").toObject();
    QCOMPARE(zone.value("in_use").toArray(), QJsonArray{10001});
    QCOMPARE(zone.value("idle").toBool(), zone.value("queue_no").toInt() == 0);
}

// The "no probe address" paths: a zone listed without dial_points, switched
// at run time or flagged in the scenario.
void TstSimScreens::zonesWithoutProbeAddress()
{
    QVERIFY(m_sim->admin("zone", {{"zone_id", 301}, {"no_dial_points", true}}).value("ok").toBool());
    QVERIFY(m_sim->admin("zone", {{"zone_id", 303}, {"no_dial_points", true}}).value("ok").toBool());
    const auto zones = zonesOf(m_sim->call("zonelist", {{"access_key", kKey}, {"scene_type", 3}}, m_token, 10001));
    QVERIFY(!zones.value(301).contains("dial_points"));
    for (const auto &c : zones.value(303).value("isp_list").toArray())
        QVERIFY(!c.toObject().contains("dial_points"));
    QVERIFY(zones.value(302).value("isp_list").toArray().first().toObject().contains("dial_points"));

    QTemporaryDir dir;
    QFile file(dir.filePath("scenario.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QJsonObject zone{{"zone_id", 9}, {"scene_type", 1}, {"name", "无测速区"}, {"operator", 2}, {"no_dial_points", true},
                           {"pay_rule_value", 1}, {"pay_rule_unit", 1}};
    file.write(QJsonDocument(QJsonObject{{"scenes", QJsonArray{QJsonObject{{"scene_type", 1}, {"scene_name", "场景"}}}},
                                         {"zones", QJsonArray{zone}},
                                         {"users", QJsonArray{QJsonObject{{"uid", 10001}, {"is_real_name", 1}}}}})
                   .toJson());
    file.close();
    SimProcess flagged;
    QVERIFY(flagged.start({"--scenario", file.fileName()}));
    const QString token = flagged.qrLogin(10001);
    const QJsonObject listed = zonesOf(flagged.call("zonelist", {{"access_key", kKey}}, token, 10001)).value(9);
    QCOMPARE(listed.value("operator").toInt(), 2);
    QVERIFY(!listed.contains("dial_points"));
}

void TstSimScreens::pushesOfAnyShape_data()
{
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<QString>("frame");
    QTest::newRow("event of another type") << QJsonObject{{"type", 3}} << R"({"header":{"cmdid":100001},"message":"{\"type\":3}"})";
    QTest::newRow("message that is not JSON") << QJsonObject{{"message", "not json"}}
                                              << R"({"header":{"cmdid":100001},"message":"not json"})";
    QTest::newRow("KICK under another cmdid") << QJsonObject{{"cmdid", 5}, {"type", 2}}
                                              << R"({"header":{"cmdid":5},"message":"{\"type\":2}"})";
    QTest::newRow("raw text") << QJsonObject{{"raw", "hello"}} << "hello";
}

// None of these end the login: only a real KICK event does.
void TstSimScreens::pushesOfAnyShape()
{
    QFETCH(QJsonObject, request);
    QWebSocket ws;
    QSignalSpy received(&ws, &QWebSocket::textMessageReceived);
    ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/korvi/clientws/ws?uid=10001&machineid=machine-a&accessKey=%2")
                     .arg(m_sim->push()).arg(kKey)));
    QTRY_COMPARE(ws.state(), QAbstractSocket::ConnectedState);
    QTRY_COMPARE(m_sim->adminGet("state").value("push_connections").toArray().size(), 1);
    request.insert("uid", 10001);
    QCOMPARE(m_sim->admin("push", request).value("sent").toInt(), 1);
    QTRY_COMPARE(received.size(), 1);
    QTEST(received.first().first().toString(), "frame");
    QCOMPARE(SimProcess::code(m_sim->call("getuserinfo", {}, m_token, 10001)), 0);
}

void TstSimScreens::performanceScenarioServes()
{
    SimProcess perf;
    QVERIFY(perf.start({"--scenario", ":/sim/perf_scenario.json", "--time-scale", "600"}));
    const QString token = perf.qrLogin(10001);
    QCOMPARE(body(perf.call("bizscenelist", {}, token, 10001)).value("list").toArray().size(), 20);
    const auto zones = zonesOf(perf.call("zonelist", {{"access_key", kKey}}, token, 10001));
    QCOMPARE(zones.size(), 100);
    int full = 0;
    for (const auto &z : zones) {
        const qint64 queue = z.value("queue_no").toInteger();
        full += queue > 0 ? 1 : 0;
        QCOMPARE(z.value("queue_desc").toString(),
                 queue > 0 ? QStringLiteral("当前排队%1人").arg(queue) : QStringLiteral("空闲，无需排队"));
    }
    QVERIFY(full > 0 && full < 100);
}

QTEST_GUILESS_MAIN(TstSimScreens)
#include "tst_sim_screens.moc"
