// Journeys through the real korvi-sim process on loopback, as the client
// makes them: sign-in, resources with billing, payment, histories,
// activities, refusals that must change nothing, fault switches and the
// state file across a restart.
#include "invite_cipher.h"
#include "sim_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QWebSocket>

namespace {

const QString kFlow = QStringLiteral("KORVI_TESTFLOW0001");
const QString kKey = QStringLiteral("halvane-dev-access");

QJsonObject body(const QJsonObject &answer)
{
    return answer.value(QStringLiteral("body")).toObject();
}

QJsonObject page(int offset = 0)
{
    return {{"offset", offset}, {"limit", 10}, {"order", "desc"}, {"sorts", "update_time"}, {"cond_list", QJsonArray{}}};
}

} // namespace

class TstSimJourneys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readyLineAndFastStart();
    void qrLoginApplyUseBillReleasePay();
    void signedOutLoginResumesOnlyThroughChecklogin();
    void phoneLoginGivesGiftAndBindsPhone();
    void newerLoginKicksTheOtherSession();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void faultSwitches_data();
    void faultSwitches();
    void fullZoneQueueMoves();
    void failedPreparationAllowsNewApply();
    void exchangeCheckinAndInvitation();
    void stateSurvivesRestart();
    void autoScanLogsInWithoutOperator();

private:
    QJsonObject userState(qint64 uid);
    int waitForState(const QString &token, qint64 uid, int wanted);
    std::unique_ptr<SimProcess> m_sim;
};

void TstSimJourneys::init()
{
    m_sim = std::make_unique<SimProcess>();
    QVERIFY(m_sim->start({"--fixed-captcha", "246810", "--time-scale", "600"}));
}

void TstSimJourneys::cleanup()
{
    m_sim.reset();
}

QJsonObject TstSimJourneys::userState(qint64 uid)
{
    for (const auto &v : m_sim->adminGet("state").value("users").toArray())
        if (v.toObject().value("uid").toInteger() == uid)
            return v.toObject();
    return {};
}

int TstSimJourneys::waitForState(const QString &token, qint64 uid, int wanted)
{
    int state = -1;
    for (int i = 0; i < 100 && state != wanted; ++i) {
        state = body(m_sim->call("getuserinfo", {{"flow_id", kFlow}, {"uuid", "u"}}, token, uid)).value("res_state").toInt(-1);
        if (state != wanted)
            QTest::qWait(20);
    }
    return state;
}

void TstSimJourneys::readyLineAndFastStart()
{
    SimProcess second;
    QElapsedTimer t;
    t.start();
    QVERIFY(second.start());
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(QRegularExpression(QStringLiteral("^KORVI_SIM_READY \\{\"api\":\\d+,\"push\":\\d+,\"echo\":\\d+,\"reports\":\\d+\\}$"))
                .match(second.readyLine()).hasMatch());
    QVERIFY(second.api() != m_sim->api());
}

void TstSimJourneys::qrLoginApplyUseBillReleasePay()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QJsonObject qrBody{{"flow_id", kFlow}, {"uid", 0}, {"uuid", uuid}, {"access_key", kKey}, {"setup_channel", ""}};
    const QJsonObject qr = m_sim->call("getwxqrcode", qrBody, QString(), 0, "machine-a", false);
    QCOMPARE(SimProcess::code(qr), 0);
    QVERIFY(qr.value("ret").toObject().contains("request_id"));
    const QString dataUrl = body(qr).value("qrcode_buff").toString();
    QVERIFY(dataUrl.startsWith("data:image/png;base64,"));
    QVERIFY(QByteArray::fromBase64(dataUrl.section(',', 1).toLatin1()).startsWith("\x89PNG"));
    QCOMPARE(body(qr).value("expire_seconds").toInt(), 120);

    const QJsonObject poll{{"flow_id", kFlow}, {"uuid", uuid}};
    QCOMPARE(body(m_sim->call("checkwxqrcodeinfo", poll)).value("uid").toInteger(), 0);
    QVERIFY(m_sim->admin("scan", {{"uuid", uuid}, {"uid", 10001}}).value("ok").toBool());
    const QJsonObject login = body(m_sim->call("checkwxqrcodeinfo", poll));
    QCOMPARE(login.value("uid").toInteger(), 10001);
    QCOMPARE(login.value("phone").toString(), QStringLiteral("13800138000"));
    QCOMPARE(login.value("is_login").toInt(), 0);
    const QString token = login.value("token").toString();
    QVERIFY(!token.isEmpty());

    const QJsonObject user = body(m_sim->call("getuserinfo", poll, token, 10001));
    for (const char *k : {"uid", "phone", "name", "headerurl", "coin", "duration", "res_state", "zone_id", "zone_name",
                          "queue_no", "use_time", "is_real_name", "wx_openid"})
        QVERIFY2(user.contains(QLatin1String(k)), k);
    QCOMPARE(user.value("coin").toInt(), 120);

    const QJsonObject zones = body(m_sim->call("zonelist", {{"access_key", kKey}, {"scene_type", 1}}, token, 10001));
    const QJsonObject zone = zones.value("zone_group").toArray().first().toObject().value("zone_list").toArray().first().toObject();
    QCOMPARE(zone.value("zone_id").toInt(), 101);
    const QString dial = zone.value("isp_list").toArray().first().toObject().value("dial_points").toString();
    QVERIFY(QJsonDocument::fromJson(dial.toUtf8()).object().value("rtt_ws_url").toString()
                .startsWith(QStringLiteral("ws://127.0.0.1:%1/echo/101/").arg(m_sim->echo())));

    const QJsonObject apply{{"zone_id", 101}, {"type", 0}, {"scene_type", 1}, {"access_key", kKey}};
    QCOMPARE(SimProcess::code(m_sim->call("applyresource", apply, token, 10001)), 0);
    QCOMPARE(waitForState(token, 10001, 6), 6);
    // Stopped before use starts, so only the advance below is billed.
    QVERIFY(m_sim->admin("clock", {{"paused", true}}).value("ok").toBool());

    const QJsonObject flow = body(m_sim->call("queryresource", {{"zone_id", 101}, {"net_type", 1}}, token, 10001));
    QCOMPARE(flow.value("resource_ipv4_address").toString(), QStringLiteral("127.0.0.1"));
    QVERIFY(!flow.value("flow_id").toString().isEmpty());
    QVERIFY(flow.value("cert").isString());
    QVERIFY(QJsonDocument::fromJson(flow.value("stream_config").toString().toUtf8()).isObject());
    const QJsonObject ports = QJsonDocument::fromJson(flow.value("port_info").toString().toUtf8()).object();
    for (const char *k : {"launch_url", "http_port", "https_port", "audio_port", "video_port", "mic_port", "rtsp_port",
                          "control_port", "toolbar_port", "disk_port"})
        QVERIFY2(ports.contains(QLatin1String(k)), k);
    QCOMPARE(waitForState(token, 10001, 2), 2);

    // 2 coins per started minute: after 3.5 simulated minutes four units are paid.
    m_sim->admin("advance", {{"minutes", 3.5}});
    QCOMPARE(body(m_sim->call("getuserinfo", poll, token, 10001)).value("coin").toInt(), 112);
    const QJsonObject released = m_sim->call("releaseresource", {{"zone_id", 101}}, token, 10001);
    QCOMPARE(body(released).value("res_state").toInt(-1), 0);
    const QJsonObject costs = body(m_sim->call("costhistory", page(), token, 10001));
    QCOMPARE(costs.value("total").toInt(), 1);
    const QJsonObject cost = costs.value("cost_list").toArray().first().toObject();
    QCOMPARE(cost.value("cost_type").toInt(), 1);
    QCOMPARE(cost.value("value").toInt(), 8);
    QCOMPARE(cost.value("zone_name").toString(), QStringLiteral("华东一区"));

    const QJsonObject prepay = body(m_sim->call("nativeprepay", {{"sale_id", 1001}}, token, 10001));
    QVERIFY(!prepay.value("wx_code_url").toString().isEmpty());
    const auto waitingOf = [this](qint64 uid) {
        int n = 0;
        for (const auto &v : m_sim->adminGet("state").value("payments").toArray())
            n += v.toObject().value("uid").toInteger() == uid ? 1 : 0;
        return n;
    };
    QCOMPARE(waitingOf(10001), 1);
    QVERIFY(m_sim->admin("pay", {{"uid", 10001}}).value("ok").toBool());
    QVERIFY(!m_sim->admin("pay", {{"uid", 10001}}).value("ok").toBool());   // nothing left to pay
    QCOMPARE(body(m_sim->call("getuserinfo", poll, token, 10001)).value("coin").toInt(), 172);
    const QJsonObject orders = body(m_sim->call("orderhistory", page(), token, 10001));
    QCOMPARE(orders.value("total").toInt(), 1);
    QCOMPARE(orders.value("order_list").toArray().first().toObject().value("state").toInt(), 2);
    QCOMPARE(orders.value("order_list").toArray().first().toObject().value("price").toInt(), 600);

    QCOMPARE(SimProcess::code(m_sim->call("logout", {}, token, 10001)), 0);
    QCOMPARE(SimProcess::code(m_sim->call("getuserinfo", poll, token, 10001)), 3584901);
}

// A logout keeps the stored login usable for the next automatic login
// (checklogin), until the user logs in anew or is kicked.
void TstSimJourneys::signedOutLoginResumesOnlyThroughChecklogin()
{
    const QString token = m_sim->qrLogin(10001, "machine-a");
    QCOMPARE(SimProcess::code(m_sim->call("logout", {}, token, 10001, "machine-a")), 0);
    QCOMPARE(SimProcess::code(m_sim->call("getuserinfo", {}, token, 10001, "machine-a")), 3584901);
    QCOMPARE(SimProcess::code(m_sim->call("checklogin", {}, token, 10001, "machine-a")), 0);
    QCOMPARE(SimProcess::code(m_sim->call("getuserinfo", {}, token, 10001, "machine-a")), 0);

    QCOMPARE(SimProcess::code(m_sim->call("logout", {}, token, 10001, "machine-a")), 0);
    const QString newer = m_sim->qrLogin(10001, "machine-a");
    QCOMPARE(SimProcess::code(m_sim->call("checklogin", {}, token, 10001, "machine-a")), 3584901);
    QCOMPARE(SimProcess::code(m_sim->call("logout", {}, newer, 10001, "machine-a")), 0);
    m_sim->admin("push", {{"uid", 10001}, {"type", "KICK"}});
    QCOMPARE(SimProcess::code(m_sim->call("checklogin", {}, newer, 10001, "machine-a")), 3584901);
}

void TstSimJourneys::phoneLoginGivesGiftAndBindsPhone()
{
    const qsizetype usersBefore = m_sim->adminGet("state").value("users").toArray().size();
    QCOMPARE(SimProcess::code(m_sim->call("getcaptcha", {{"flow_id", kFlow}, {"phone", "2581234567"}, {"mode", 0}})), 3584480);
    QCOMPARE(SimProcess::code(m_sim->call("getcaptcha", {{"flow_id", kFlow}, {"phone", "15811112222"}, {"mode", 0}})), 0);
    QCOMPARE(m_sim->get(m_sim->apiUrl("/sim/sms?phone=15811112222")).json.value("code").toString(), QStringLiteral("246810"));
    const QJsonObject check{{"flow_id", kFlow}, {"phone", "15811112222"}, {"mode", 0}, {"access_key", kKey}, {"setup_channel", ""}};
    QJsonObject wrong = check;
    wrong.insert("code", "000000");
    const QJsonObject refused = m_sim->call("checkcaptcha", wrong);
    QCOMPARE(SimProcess::code(refused), 3584410);
    QVERIFY(!refused.value("ret").toObject().value("msg").toString().isEmpty());
    QCOMPARE(m_sim->adminGet("state").value("users").toArray().size(), usersBefore);

    QJsonObject right = check;
    right.insert("code", "246810");
    const QJsonObject login = body(m_sim->call("checkcaptcha", right));
    QCOMPARE(login.value("phone").toString(), QStringLiteral("15811112222"));
    const QJsonObject sale = login.value("prize_list").toArray().first().toObject().value("sale_list").toArray().first().toObject();
    QCOMPARE(sale.value("sale_type").toInt(), 101);
    QCOMPARE(sale.value("sale_period").toString(), QStringLiteral("24"));
    const qint64 uid = login.value("uid").toInteger();
    QCOMPARE(body(m_sim->call("getuserinfo", {}, login.value("token").toString(), uid)).value("duration").toInt(), 60);
    // The code is used up.
    QCOMPARE(SimProcess::code(m_sim->call("checkcaptcha", right)), 3584410);

    // A new WeChat user has no phone; binding one completes the QR login.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_sim->call("getwxqrcode", {{"flow_id", kFlow}, {"uuid", uuid}, {"access_key", kKey}, {"setup_channel", ""}}, {}, 0, "m", true);
    QVERIFY(m_sim->admin("scan", {{"uuid", uuid}}).value("ok").toBool());
    const QJsonObject unbound = body(m_sim->call("checkwxqrcodeinfo", {{"flow_id", kFlow}, {"uuid", uuid}}));
    QCOMPARE(unbound.value("phone").toString(), QString());
    const QString token = unbound.value("token").toString();
    const qint64 wxUid = unbound.value("uid").toInteger();
    QCOMPARE(SimProcess::code(m_sim->call("getcaptcha", {{"flow_id", kFlow}, {"phone", "15811112222"}, {"mode", 1}}, token, wxUid)),
             3584480);   // that phone belongs to the account made above
    QCOMPARE(SimProcess::code(m_sim->call("getcaptcha", {{"flow_id", kFlow}, {"phone", "15833334444"}, {"mode", 1}}, token, wxUid)), 0);
    QJsonObject bind = check;
    bind.insert("phone", "15833334444");
    bind.insert("mode", 1);
    bind.insert("code", "246810");
    QCOMPARE(SimProcess::code(m_sim->call("checkcaptcha", bind, token, wxUid)), 0);
    QCOMPARE(body(m_sim->call("checkwxqrcodeinfo", {{"flow_id", kFlow}, {"uuid", uuid}}, token, wxUid)).value("phone").toString(),
             QStringLiteral("15833334444"));

    // A binding QR code for the logged-in account sets wx_openid once scanned.
    const QString phoneToken = login.value("token").toString();
    const QJsonObject bindQr = body(m_sim->call("getwxqrcode", {{"flow_id", kFlow}, {"uuid", "run-2"}, {"access_key", kKey},
                                                                {"setup_channel", ""}}, phoneToken, uid));
    QVERIFY(bindQr.value("qrcode_buff").toString().startsWith("data:image/png;base64,"));
    QCOMPARE(body(m_sim->call("getuserinfo", {}, phoneToken, uid)).value("wx_openid").toString(), QString());
    QVERIFY(m_sim->admin("scan", {{"code", bindQr.value("ticket").toString()}}).value("ok").toBool());
    QVERIFY(!body(m_sim->call("getuserinfo", {}, phoneToken, uid)).value("wx_openid").toString().isEmpty());

    // Scanning "as a phone" logs in the account that has it.
    m_sim->call("getwxqrcode", {{"flow_id", kFlow}, {"uuid", "run-3"}, {"access_key", kKey}, {"setup_channel", ""}}, {}, 0, "m3");
    QCOMPARE(m_sim->admin("scan", {{"uuid", "run-3"}, {"phone", "15811112222"}}).value("uid").toInteger(), uid);
}

void TstSimJourneys::newerLoginKicksTheOtherSession()
{
    const QString first = m_sim->qrLogin(10001, "machine-a");
    QCOMPARE(SimProcess::code(m_sim->call("getuserinfo", {}, first, 10001, "machine-a")), 0);
    QWebSocket push;
    QSignalSpy received(&push, &QWebSocket::textMessageReceived);
    QSignalSpy connected(&push, &QWebSocket::connected);
    push.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/korvi/clientws/ws?uid=10001&machineid=machine-a&accessKey=%2")
                       .arg(m_sim->push()).arg(kKey)));
    QVERIFY(connected.wait(5000));
    QTRY_COMPARE(m_sim->adminGet("state").value("push_connections").toArray().size(), 1);

    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_sim->call("getwxqrcode", {{"flow_id", kFlow}, {"uuid", uuid}, {"access_key", kKey}, {"setup_channel", ""}}, {}, 0, "machine-b");
    m_sim->admin("scan", {{"uuid", uuid}, {"uid", 10001}});
    const QJsonObject second = body(m_sim->call("checkwxqrcodeinfo", {{"flow_id", kFlow}, {"uuid", uuid}}, {}, 0, "machine-b"));
    QCOMPARE(second.value("is_login").toInt(), 1);
    const QString token = second.value("token").toString();
    // Until confirmed, the new login acts for nobody and the old one stays.
    QCOMPARE(SimProcess::code(m_sim->call("getuserinfo", {}, token, 10001, "machine-b")), 3584901);
    QCOMPARE(SimProcess::code(m_sim->call("getuserinfo", {}, first, 10001, "machine-a")), 0);
    QCOMPARE(SimProcess::code(m_sim->call("kickuser", {{"token", "someone-else"}}, token, 10001, "machine-b")), 3584400);

    QCOMPARE(SimProcess::code(m_sim->call("kickuser", {{"token", token}}, token, 10001, "machine-b")), 0);
    QTRY_COMPARE(received.size(), 1);
    const QJsonObject envelope = QJsonDocument::fromJson(received.first().first().toString().toUtf8()).object();
    QCOMPARE(envelope.value("header").toObject().value("cmdid").toInt(), 100001);
    QCOMPARE(QJsonDocument::fromJson(envelope.value("message").toString().toUtf8()).object().value("type").toInt(), 2);
    QCOMPARE(SimProcess::code(m_sim->call("getuserinfo", {}, first, 10001, "machine-a")), 3584909);
    QCOMPARE(SimProcess::code(m_sim->call("getuserinfo", {}, token, 10001, "machine-b")), 0);
    QCOMPARE(SimProcess::code(m_sim->call("checklogin", {}, token, 10001, "machine-b")), 0);
}

void TstSimJourneys::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QByteArray>("rawBody");
    QTest::addColumn<QString>("tokenKind");   // good, none, bogus
    QTest::addColumn<QByteArray>("headerUid");
    QTest::addColumn<int>("code");

    const QByteArray apply = R"({"uid":10004,"zone_id":101,"type":0,"scene_type":1,"access_key":"halvane-dev-access"})";
    QTest::newRow("no token") << "applyresource" << apply << "none" << QByteArray("10004") << 3584901;
    QTest::newRow("unknown token") << "applyresource" << apply << "bogus" << QByteArray("10004") << 3584901;
    QTest::newRow("body uid of another user") << "applyresource" << QByteArray(apply).replace("10004", "10001") << "good"
                                               << QByteArray("10004") << 3584403;
    QTest::newRow("header uid of another user") << "applyresource" << apply << "good" << QByteArray("10001") << 3584403;
    QTest::newRow("not verified") << "applyresource" << apply << "good" << QByteArray("10004") << 3584430;
    QTest::newRow("unknown zone") << "applyresource" << QByteArray(apply).replace("101", "999") << "good" << QByteArray("10004") << 3584442;
    QTest::newRow("zone of another scene") << "applyresource" << QByteArray(apply).replace("\"scene_type\":1", "\"scene_type\":2")
                                           << "good" << QByteArray("10004") << 3584442;
    QTest::newRow("zone id as text") << "applyresource" << QByteArray(apply).replace("101", "\"101\"") << "good"
                                     << QByteArray("10004") << 3584400;
    QTest::newRow("billing mode 2") << "applyresource" << QByteArray(apply).replace("\"type\":0", "\"type\":2") << "good"
                                    << QByteArray("10004") << 3584400;
    QTest::newRow("not JSON") << "applyresource" << QByteArray("zone_id=101") << "good" << QByteArray("10004") << 3584400;
    QTest::newRow("bad ID number") << "verified_idcard" << QByteArray(R"({"uid":10004,"name":"周明远","id_card":"110105194912310021"})")
                                   << "good" << QByteArray("10004") << 3584430;
    QTest::newRow("unknown exchange code") << "cdkey" << QByteArray(R"({"uid":10004,"cdkey":"NOPE"})") << "good" << QByteArray("10004") << 3584420;
    QTest::newRow("unknown goods") << "nativeprepay" << QByteArray(R"({"uid":10004,"sale_id":42})") << "good" << QByteArray("10004") << 3584470;
    QTest::newRow("wrong check-in prize") << "checkinprize" << QByteArray(R"({"uid":10004,"prize_id":999})") << "good" << QByteArray("10004") << 3584450;
    QTest::newRow("empty new name") << "rename" << QByteArray(R"({"uid":10004,"new_name":"  "})") << "good" << QByteArray("10004") << 3584400;
    QTest::newRow("forged invitation") << "checkinvitecode" << QByteArray(R"({"invite_code":"LXZ888","ciphertext":"AAAA"})") << "good"
                                       << QByteArray("10004") << 3584460;
    QTest::newRow("bad paging") << "orderhistory" << QByteArray(R"({"uid":10004,"offset":-5,"limit":10})") << "good" << QByteArray("10004") << 3584400;
}

void TstSimJourneys::refusalsChangeNothing()
{
    QFETCH(QString, endpoint);
    QFETCH(QByteArray, rawBody);
    QFETCH(QString, tokenKind);
    QFETCH(QByteArray, headerUid);
    const QString token = m_sim->qrLogin(10004);
    const QJsonObject before = userState(10004);
    const QByteArray auth = tokenKind == "good" ? token.toUtf8() : tokenKind == "bogus" ? QByteArray("0123abcd") : QByteArray();
    const auto http = m_sim->post(m_sim->apiUrl("/v1/korvi/client/" + endpoint), rawBody,
                                  {{"Authorization", auth}, {"Uid", headerUid}, {"Machineid", "machine-a"}});
    QCOMPARE(http.status, 200);
    QTEST(SimProcess::code(http.json), "code");
    QVERIFY(!http.json.value("ret").toObject().value("msg").toString().isEmpty());
    QVERIFY(!http.json.value("ret").toObject().value("request_id").toString().isEmpty());
    QCOMPARE(http.json.value("body").toObject(), QJsonObject());
    QCOMPARE(userState(10004), before);
}

void TstSimJourneys::faultSwitches_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("cut");

    QTest::newRow("HTTP 500") << QJsonObject{{"kind", "status"}, {"status", 500}} << 500 << false << -1 << false;
    QTest::newRow("not JSON") << QJsonObject{{"kind", "not_json"}} << 200 << false << -1 << false;
    QTest::newRow("failure code") << QJsonObject{{"kind", "code"}, {"code", 4242}, {"msg", "维护中"}} << 200 << true << 4242 << false;
    QTest::newRow("connection cut") << QJsonObject{{"kind", "close"}} << 0 << false << -1 << true;
    QTest::newRow("short delay") << QJsonObject{{"kind", "delay"}, {"delay_ms", 400}} << 200 << true << 0 << false;
}

void TstSimJourneys::faultSwitches()
{
    QFETCH(QJsonObject, fault);
    const QString token = m_sim->qrLogin(10001);
    fault.insert("path", "/v1/korvi/client/getuserinfo");
    QVERIFY(m_sim->admin("fault", fault).value("ok").toBool());
    const QByteArray req = R"({"uid":10001})";
    const QList<QPair<QByteArray, QByteArray>> headers{{"Authorization", token.toUtf8()}, {"Uid", "10001"}};
    QElapsedTimer t;
    t.start();
    const auto hit = m_sim->post(m_sim->apiUrl("/v1/korvi/client/getuserinfo"), req, headers);
    QTEST(hit.status, "status");
    QFETCH(bool, json);
    QCOMPARE(!hit.json.isEmpty(), json);
    if (json)
        QTEST(SimProcess::code(hit.json), "code");
    QFETCH(bool, cut);
    QCOMPARE(hit.error != QNetworkReply::NoError && hit.status == 0, cut);
    if (fault.value("kind") == "delay")
        QVERIFY(t.elapsed() >= 390);
    // Cleared, the path answers normally again.
    QVERIFY(m_sim->admin("fault", {{"clear", true}, {"path", "/v1/korvi/client/getuserinfo"}}).value("ok").toBool());
    const auto after = m_sim->post(m_sim->apiUrl("/v1/korvi/client/getuserinfo"), req, headers);
    QCOMPARE(SimProcess::code(after.json), 0);
}

void TstSimJourneys::fullZoneQueueMoves()
{
    const QString token = m_sim->qrLogin(10001);
    // Stopped, so the line moves only with the advances below.
    QVERIFY(m_sim->admin("clock", {{"paused", true}}).value("ok").toBool());
    const QJsonObject apply{{"zone_id", 102}, {"type", 0}, {"scene_type", 1}, {"access_key", kKey}};
    QCOMPARE(SimProcess::code(m_sim->call("applyresource", apply, token, 10001)), 0);
    QJsonObject user = body(m_sim->call("getuserinfo", {}, token, 10001));
    QCOMPARE(user.value("res_state").toInt(), 4);
    QCOMPARE(user.value("queue_no").toInt(), 4);
    QCOMPARE(user.value("zone_name").toString(), QStringLiteral("华南二区"));
    m_sim->admin("advance", {{"minutes", 2}});
    QCOMPARE(body(m_sim->call("getuserinfo", {}, token, 10001)).value("queue_no").toInt(), 2);
    m_sim->admin("advance", {{"minutes", 2}});
    // Running again: the machine given meanwhile gets ready.
    m_sim->admin("clock", {{"paused", false}});
    QTRY_COMPARE(body(m_sim->call("getuserinfo", {}, token, 10001)).value("res_state").toInt(), 6);
    // Cancelling gives the machine back; the zone list shows the shorter queue.
    QCOMPARE(body(m_sim->call("releaseresource", {{"zone_id", 102}}, token, 10001)).value("res_state").toInt(-1), 0);
    QCOMPARE(body(m_sim->call("costhistory", page(), token, 10001)).value("total").toInt(), 0);
}

void TstSimJourneys::failedPreparationAllowsNewApply()
{
    const QString token = m_sim->qrLogin(10001);
    QVERIFY(m_sim->admin("resource", {{"zone_id", 101}, {"action", "fail_apply"}}).value("ok").toBool());
    const QJsonObject apply{{"zone_id", 101}, {"type", 0}, {"scene_type", 1}, {"access_key", kKey}};
    QCOMPARE(SimProcess::code(m_sim->call("applyresource", apply, token, 10001)), 0);
    QCOMPARE(waitForState(token, 10001, 3), 3);
    QCOMPARE(SimProcess::code(m_sim->call("queryresource", {{"zone_id", 101}, {"net_type", 1}}, token, 10001)), 3584441);
    // The error state counts as free: a new application goes through.
    QCOMPARE(SimProcess::code(m_sim->call("applyresource", apply, token, 10001)), 0);
    QCOMPARE(waitForState(token, 10001, 6), 6);
    QCOMPARE(body(m_sim->call("getuserinfo", {}, token, 10001)).value("coin").toInt(), 120);   // nothing billed
}

void TstSimJourneys::exchangeCheckinAndInvitation()
{
    const QString token = m_sim->qrLogin(10002);
    QCOMPARE(SimProcess::code(m_sim->call("cdkey", {{"cdkey", "korvi-welcome-2024"}}, token, 10002)), 0);
    QCOMPARE(SimProcess::code(m_sim->call("cdkey", {{"cdkey", "KORVI-WELCOME-2024"}}, token, 10002)), 3584420);
    QCOMPARE(body(m_sim->call("getuserinfo", {}, token, 10002)).value("coin").toInt(), 33);

    const QJsonObject list = body(m_sim->call("getcheckinlist", {}, token, 10002));
    QCOMPARE(list.value("checkin_list").toArray().size(), 7);
    QCOMPARE(list.value("actvity_day_count").toInt(), 1);
    const QJsonValue prize = list.value("checkin_list").toArray().first().toObject().value("prize_id");
    const QJsonObject claimed = body(m_sim->call("checkinprize", {{"prize_id", prize}}, token, 10002));
    QCOMPARE(claimed.value("sale_info").toArray().first().toObject().value("sale_value").toInt(), 5);
    QCOMPARE(SimProcess::code(m_sim->call("checkinprize", {{"prize_id", prize}}, token, 10002)), 3584450);
    const QJsonObject after = body(m_sim->call("getcheckinlist", {}, token, 10002));
    QCOMPARE(after.value("checkin_count").toInt(), 1);
    QCOMPARE(after.value("actvity_day_count").toInt(), 1);
    QVERIFY(!after.value("checkin_list").toArray().first().toObject().value("date").toString().isEmpty());

    const QJsonObject config = m_sim->adminGet("config");
    const InviteCipher cipher(config.value("cipher_key").toString().toUtf8());
    const auto cipherFor = [&](qint64 uid, const QString &code) {
        return cipher.encrypt(QString::number(uid) + config.value("invite_marker").toString()
                              + QString::number(QDateTime::currentMSecsSinceEpoch()) + "|" + code);
    };
    // Type 1 request: no uid in the body; the login names the user.
    QCOMPARE(SimProcess::code(m_sim->call("checkinvitecode", {{"invite_code", "LXZ888"}, {"ciphertext", cipherFor(10001, "LXZ888")}},
                                          token, 10002, "machine-a", false)), 3584460);   // made for someone else
    QCOMPARE(SimProcess::code(m_sim->call("checkinvitecode", {{"invite_code", "LXZ888"}, {"ciphertext", cipherFor(10002, "LXZ888")}},
                                          token, 10002, "machine-a", false)), 0);
    QCOMPARE(SimProcess::code(m_sim->call("checkinvitecode", {{"invite_code", "LXZ888"}, {"ciphertext", cipherFor(10002, "LXZ888")}},
                                          token, 10002, "machine-a", false)), 3584460);   // only once
    const QString inviter = m_sim->qrLogin(10001, "machine-c");
    const QJsonObject code = body(m_sim->call("getinvitecode", {}, inviter, 10001, "machine-c"));
    QCOMPARE(code.value("invite_code").toString(), QStringLiteral("LXZ888"));
    QCOMPARE(code.value("invitee_count").toInt(), 1);
    QVERIFY(code.value("prize_list").toArray().size() >= 4);
    QJsonObject records = page();
    const QJsonObject rec = body(m_sim->call("getinviterecord", records, inviter, 10001, "machine-c", false));
    QCOMPARE(rec.value("total").toInt(), 1);
    QCOMPARE(rec.value("invite_prize_record_list").toArray().first().toObject().value("invitee_name").toString(),
             QStringLiteral("陈雨桐"));
}

void TstSimJourneys::stateSurvivesRestart()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("state/sim.json");
    SimProcess first;
    QVERIFY(first.start({"--state", file, "--fixed-captcha", "135790"}));
    first.call("getcaptcha", {{"flow_id", kFlow}, {"phone", "17700001111"}, {"mode", 0}});
    const QJsonObject keys = first.adminGet("config");
    const QJsonObject login = body(first.call("checkcaptcha", {{"flow_id", kFlow}, {"phone", "17700001111"}, {"mode", 0},
                                                              {"code", "135790"}, {"access_key", kKey}, {"setup_channel", ""}}));
    const QString token = login.value("token").toString();
    const qint64 uid = login.value("uid").toInteger();
    first.call("nativeprepay", {{"sale_id", 1002}}, token, uid);
    QVERIFY(first.admin("pay", {{"uid", uid}}).value("ok").toBool());
    first.stop();   // killed: only what was written survives
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QVERIFY(QFile::exists(file));
    QVERIFY(!(QFile::permissions(file) & others));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(!saved.readAll().contains(token.toUtf8()));   // only a digest of the token is kept

    SimProcess second;
    QVERIFY(second.start({"--state", file}));
    const QJsonObject keysAgain = second.adminGet("config");
    for (const char *k : {"sentry_key", "cipher_key", "invite_marker"})
        QCOMPARE(keysAgain.value(QLatin1String(k)), keys.value(QLatin1String(k)));
    const QJsonObject again = body(second.call("checklogin", {}, token, uid));
    QCOMPARE(again.value("uid").toInteger(), uid);
    QCOMPARE(again.value("token").toString(), token);
    const QJsonObject user = body(second.call("getuserinfo", {}, token, uid));
    QCOMPARE(user.value("coin").toInt(), 130);
    QCOMPARE(user.value("duration").toInt(), 60);   // the first-login gift
    QCOMPARE(body(second.call("orderhistory", page(), token, uid)).value("total").toInt(), 1);
}

void TstSimJourneys::autoScanLogsInWithoutOperator()
{
    SimProcess sim;
    QVERIFY(sim.start({"--auto-scan", "0", "--auto-scan-uid", "10002", "--qr-expire", "30"}));
    const QJsonObject qr = body(sim.call("getwxqrcode", {{"flow_id", kFlow}, {"uuid", "run-auto"}, {"access_key", kKey},
                                                         {"setup_channel", ""}}));
    QCOMPARE(qr.value("expire_seconds").toInt(), 30);
    QTRY_COMPARE(body(sim.call("checkwxqrcodeinfo", {{"flow_id", kFlow}, {"uuid", "run-auto"}})).value("uid").toInteger(), 10002);
}

QTEST_GUILESS_MAIN(TstSimJourneys)
#include "tst_sim_journeys.moc"
