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

using namespace Qt::StringLiterals;

namespace {

const QString kFlow = QStringLiteral("KORVI_TESTFLOW0001");
// The apply body in refusalsChangeNothing_data spells the same value out inside raw JSON, so a
// change here must be made there too.
const QString kKey = QStringLiteral("halvane-dev-access");

// A refusal comes out as an empty object, whose numbers read as 0. Where 0 is a real value, as for
// res_state, the tests read it with toInt(-1) to keep the two apart.
QJsonObject body(const QJsonObject& answer)
{
    return answer.value(QStringLiteral("body")).toObject();
}

// The offset is in rows. The default asks for the first ten, which is enough for the short
// histories made here.
QJsonObject page(int offset = 0)
{
    return {{u"offset"_s, offset},
            {u"limit"_s, 10},
            {u"order"_s, u"desc"_s},
            {u"sorts"_s, u"update_time"_s},
            {u"cond_list"_s, QJsonArray{}}};
}

} // namespace

// Every test gets its own simulator, started in init and ended in cleanup, so no test sees what
// another one did. The simulated clock runs fast, which keeps waiting short but bills and moves
// queues quickly. A test that checks such amounts pauses the clock and then moves it by hand with
// advance.
class TstSimJourneys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readyLineNamesThePorts();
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
    // Returns the last state seen, so a failing comparison shows where the resource got stuck.
    int waitForState(const QString& token, qint64 uid, int wanted);
    // A pointer, so that init can replace the whole process between tests instead of resetting it.
    std::unique_ptr<SimProcess> m_sim;
};

void TstSimJourneys::init()
{
    m_sim = std::make_unique<SimProcess>();
    // The fixed code is the one the phone tests type in. The time scale lets a machine get ready
    // within the roughly two seconds that waitForState allows.
    QVERIFY(m_sim->start({u"--fixed-captcha"_s, u"246810"_s, u"--time-scale"_s, u"600"_s}));
}

void TstSimJourneys::cleanup()
{
    // Qt Test calls cleanup after a failed test too, so the process does not outlive its test.
    m_sim.reset();
}

// The operator's view of one user, read without a session. refusalsChangeNothing compares two of
// these to prove that nothing changed.
QJsonObject TstSimJourneys::userState(qint64 uid)
{
    for (const auto& v : m_sim->adminGet(u"state"_s).value(u"users"_s).toArray())
        if (v.toObject().value(u"uid"_s).toInteger() == uid)
            return v.toObject();
    return {};
}

int TstSimJourneys::waitForState(const QString& token, qint64 uid, int wanted)
{
    // -1 means no state was read, because 0 is the state of a user without a machine.
    int state = -1;
    // Polls up to 100 times with 20 ms between, about two seconds plus the calls themselves. It
    // suits only states that last: one that passes between two polls is never seen.
    for (int i = 0; i < 100 && state != wanted; ++i) {
        state = body(m_sim->call(u"getuserinfo"_s, {{u"flow_id"_s, kFlow}, {u"uuid"_s, u"u"_s}}, token, uid))
                    .value(u"res_state"_s)
                    .toInt(-1);
        if (state != wanted)
            QTest::qWait(20);
    }
    return state;
}

void TstSimJourneys::readyLineNamesThePorts()
{
    // How fast it starts is the benchmark's business; here only what it says.
    SimProcess second;
    // Runs beside the process from init and with no options, so both must find free ports for
    // themselves. The comparison at the end shows that they did not share one.
    QVERIFY(second.start());
    // Anchored at both ends: the line must hold these four ports in this order and nothing else,
    // since a program waiting for it has to parse it.
    QVERIFY(QRegularExpression(
                QStringLiteral("^KORVI_SIM_READY \\{\"api\":\\d+,\"push\":\\d+,\"echo\":\\d+,\"reports\":\\d+\\}$"))
                .match(second.readyLine())
                .hasMatch());
    QVERIFY(second.api() != m_sim->api());
}

// One long journey whose numbers build on each other: 120 coins at the start, 112 after four
// billed minutes, 172 after buying 60 more. A step that costs or gives coins cannot be put in
// without changing what follows.
void TstSimJourneys::qrLoginApplyUseBillReleasePay()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The body already holds uid 0, so the call is told not to add one.
    const QJsonObject qrBody{
        {u"flow_id"_s, kFlow}, {u"uid"_s, 0}, {u"uuid"_s, uuid}, {u"access_key"_s, kKey}, {u"setup_channel"_s, u""_s}};
    const QJsonObject qr = m_sim->call(u"getwxqrcode"_s, qrBody, QString(), 0, u"machine-a"_s, false);
    QCOMPARE(SimProcess::code(qr), 0);
    QVERIFY(qr.value(u"ret"_s).toObject().contains(u"request_id"_s));
    const QString dataUrl = body(qr).value(u"qrcode_buff"_s).toString();
    QVERIFY(dataUrl.startsWith(u"data:image/png;base64,"_s));
    // The text after the comma is decoded and must start with the PNG signature. The hex escape
    // ends at the P, which is not a hex digit, so the first byte is 0x89.
    QVERIFY(QByteArray::fromBase64(dataUrl.section(QLatin1Char(','), 1).toLatin1()).startsWith("\x89PNG"));
    // The default lifetime; autoScanLogsInWithoutOperator sets another one with --qr-expire.
    QCOMPARE(body(qr).value(u"expire_seconds"_s).toInt(), 120);

    const QJsonObject poll{{u"flow_id"_s, kFlow}, {u"uuid"_s, uuid}};
    // Polling before the scan is not an error: it succeeds with uid 0, and the client goes on
    // asking with the same uuid.
    QCOMPARE(body(m_sim->call(u"checkwxqrcodeinfo"_s, poll)).value(u"uid"_s).toInteger(), 0);
    QVERIFY(m_sim->admin(u"scan"_s, {{u"uuid"_s, uuid}, {u"uid"_s, 10001}}).value(u"ok"_s).toBool());
    const QJsonObject login = body(m_sim->call(u"checkwxqrcodeinfo"_s, poll));
    QCOMPARE(login.value(u"uid"_s).toInteger(), 10001);
    QCOMPARE(login.value(u"phone"_s).toString(), QStringLiteral("13800138000"));
    // 0 because this account has no other session. newerLoginKicksTheOtherSession gets 1 here and
    // must confirm before its token works.
    QCOMPARE(login.value(u"is_login"_s).toInt(), 0);
    const QString token = login.value(u"token"_s).toString();
    QVERIFY(!token.isEmpty());

    const QJsonObject user = body(m_sim->call(u"getuserinfo"_s, poll, token, 10001));
    // Only the presence of the keys is checked, since many values may be empty or 0. QVERIFY2
    // prints the key that is missing.
    for (const char* k : {"uid", "phone", "name", "headerurl", "coin", "duration", "res_state", "zone_id", "zone_name",
                          "queue_no", "use_time", "is_real_name", "wx_openid"})
        QVERIFY2(user.contains(QLatin1String(k)), k);
    QCOMPARE(user.value(u"coin"_s).toInt(), 120);

    const QJsonObject zones = body(
        m_sim->call(u"zonelist"_s, {{u"access_key"_s, kKey}, {u"scene_type"_s, 1}}, token, 10001));
    const QJsonObject zone = zones.value(u"zone_group"_s)
                                 .toArray()
                                 .first()
                                 .toObject()
                                 .value(u"zone_list"_s)
                                 .toArray()
                                 .first()
                                 .toObject();
    QCOMPARE(zone.value(u"zone_id"_s).toInt(), 101);
    const QString dial = zone.value(u"isp_list"_s).toArray().first().toObject().value(u"dial_points"_s).toString();
    // dial_points is a text that itself contains JSON, so it is parsed a second time. The address
    // must use the echo port of this very process and the id of the zone it belongs to.
    QVERIFY(QJsonDocument::fromJson(dial.toUtf8())
                .object()
                .value(u"rtt_ws_url"_s)
                .toString()
                .startsWith(QStringLiteral("ws://127.0.0.1:%1/echo/101/").arg(m_sim->echo())));

    const QJsonObject apply{{u"zone_id"_s, 101}, {u"type"_s, 0}, {u"scene_type"_s, 1}, {u"access_key"_s, kKey}};
    QCOMPARE(SimProcess::code(m_sim->call(u"applyresource"_s, apply, token, 10001)), 0);
    // State 6 is a machine that is ready but not yet in use. Nothing has been billed so far.
    QCOMPARE(waitForState(token, 10001, 6), 6);
    // Stopped before use starts, so only the advance below is billed.
    QVERIFY(m_sim->admin(u"clock"_s, {{u"paused"_s, true}}).value(u"ok"_s).toBool());

    // Asking for the connection data is what moves the user from state 6 to state 2, checked
    // further down. That happens with the clock stopped.
    const QJsonObject flow = body(
        m_sim->call(u"queryresource"_s, {{u"zone_id"_s, 101}, {u"net_type"_s, 1}}, token, 10001));
    QCOMPARE(flow.value(u"resource_ipv4_address"_s).toString(), QStringLiteral("127.0.0.1"));
    QVERIFY(!flow.value(u"flow_id"_s).toString().isEmpty());
    QVERIFY(flow.value(u"cert"_s).isString());
    // stream_config and port_info are JSON inside a text as well. The first only has to be an
    // object; the second must have every port key listed below.
    QVERIFY(QJsonDocument::fromJson(flow.value(u"stream_config"_s).toString().toUtf8()).isObject());
    const QJsonObject ports = QJsonDocument::fromJson(flow.value(u"port_info"_s).toString().toUtf8()).object();
    for (const char* k : {"launch_url", "http_port", "https_port", "audio_port", "video_port", "mic_port", "rtsp_port",
                          "control_port", "toolbar_port", "disk_port"})
        QVERIFY2(ports.contains(QLatin1String(k)), k);
    QCOMPARE(waitForState(token, 10001, 2), 2);

    // 2 coins per started minute: after 3.5 simulated minutes four units are paid.
    m_sim->admin(u"advance"_s, {{u"minutes"_s, 3.5}});
    // Minutes count from their start: 3.5 minutes are four units of 2 coins, so 120 - 8 = 112.
    QCOMPARE(body(m_sim->call(u"getuserinfo"_s, poll, token, 10001)).value(u"coin"_s).toInt(), 112);
    // The default of -1 matters, because the expected 0 would otherwise also be read from an empty
    // body.
    const QJsonObject released = m_sim->call(u"releaseresource"_s, {{u"zone_id"_s, 101}}, token, 10001);
    QCOMPARE(body(released).value(u"res_state"_s).toInt(-1), 0);
    const QJsonObject costs = body(m_sim->call(u"costhistory"_s, page(), token, 10001));
    QCOMPARE(costs.value(u"total"_s).toInt(), 1);
    const QJsonObject cost = costs.value(u"cost_list"_s).toArray().first().toObject();
    QCOMPARE(cost.value(u"cost_type"_s).toInt(), 1);
    // The whole use is one row with the sum, 4 times 2 coins, not one row for each minute.
    QCOMPARE(cost.value(u"value"_s).toInt(), 8);
    QCOMPARE(cost.value(u"zone_name"_s).toString(), QStringLiteral("华东一区"));

    const QJsonObject prepay = body(m_sim->call(u"nativeprepay"_s, {{u"sale_id"_s, 1001}}, token, 10001));
    QVERIFY(!prepay.value(u"wx_code_url"_s).toString().isEmpty());
    // Counts the user's entries in the operator's payment list, to show that the order waits there
    // before it is paid.
    const auto waitingOf = [this](qint64 uid) {
        int n = 0;
        for (const auto& v : m_sim->adminGet(u"state"_s).value(u"payments"_s).toArray())
            n += v.toObject().value(u"uid"_s).toInteger() == uid ? 1 : 0;
        return n;
    };
    QCOMPARE(waitingOf(10001), 1);
    // With only a uid the operator pays the order this user has waiting. Once it is paid there is
    // none left, so the same call fails.
    QVERIFY(m_sim->admin(u"pay"_s, {{u"uid"_s, 10001}}).value(u"ok"_s).toBool());
    QVERIFY(!m_sim->admin(u"pay"_s, {{u"uid"_s, 10001}}).value(u"ok"_s).toBool()); // nothing left to pay
    // 112 + 60: item 1001 gave 60 coins, and the second payment attempt added nothing.
    QCOMPARE(body(m_sim->call(u"getuserinfo"_s, poll, token, 10001)).value(u"coin"_s).toInt(), 172);
    const QJsonObject orders = body(m_sim->call(u"orderhistory"_s, page(), token, 10001));
    QCOMPARE(orders.value(u"total"_s).toInt(), 1);
    // State 2 is a paid order; one still waiting has state 1.
    QCOMPARE(orders.value(u"order_list"_s).toArray().first().toObject().value(u"state"_s).toInt(), 2);
    QCOMPARE(orders.value(u"order_list"_s).toArray().first().toObject().value(u"price"_s).toInt(), 600);

    QCOMPARE(SimProcess::code(m_sim->call(u"logout"_s, {}, token, 10001)), 0);
    // The logout ends the token at once for ordinary calls. The next test shows what it can still
    // be used for.
    QCOMPARE(SimProcess::code(m_sim->call(u"getuserinfo"_s, poll, token, 10001)), 3584901);
}

// A logout keeps the stored login usable for the next automatic login
// (checklogin), until the user logs in anew or is kicked.
void TstSimJourneys::signedOutLoginResumesOnlyThroughChecklogin()
{
    // The same machine name is used throughout, so that the outcome depends on the token alone.
    const QString token = m_sim->qrLogin(10001, u"machine-a"_s);
    QCOMPARE(SimProcess::code(m_sim->call(u"logout"_s, {}, token, 10001, u"machine-a"_s)), 0);
    QCOMPARE(SimProcess::code(m_sim->call(u"getuserinfo"_s, {}, token, 10001, u"machine-a"_s)), 3584901);
    // checklogin accepts the signed-out token and makes it work again, so the call refused one
    // line above now succeeds.
    QCOMPARE(SimProcess::code(m_sim->call(u"checklogin"_s, {}, token, 10001, u"machine-a"_s)), 0);
    QCOMPARE(SimProcess::code(m_sim->call(u"getuserinfo"_s, {}, token, 10001, u"machine-a"_s)), 0);

    QCOMPARE(SimProcess::code(m_sim->call(u"logout"_s, {}, token, 10001, u"machine-a"_s)), 0);
    const QString newer = m_sim->qrLogin(10001, u"machine-a"_s);
    // A later login replaces the stored one for good, so the older token cannot be brought back
    // even by checklogin.
    QCOMPARE(SimProcess::code(m_sim->call(u"checklogin"_s, {}, token, 10001, u"machine-a"_s)), 3584901);
    QCOMPARE(SimProcess::code(m_sim->call(u"logout"_s, {}, newer, 10001, u"machine-a"_s)), 0);
    // The kick comes after the logout and still removes the stored login; without it, checklogin
    // would succeed as it did above.
    m_sim->admin(u"push"_s, {{u"uid"_s, 10001}, {u"type"_s, u"KICK"_s}});
    QCOMPARE(SimProcess::code(m_sim->call(u"checklogin"_s, {}, newer, 10001, u"machine-a"_s)), 3584901);
}

void TstSimJourneys::phoneLoginGivesGiftAndBindsPhone()
{
    // Taken first, so the check after the wrong code can show that a failed login leaves no
    // account behind.
    const qsizetype usersBefore = m_sim->adminGet(u"state"_s).value(u"users"_s).toArray().size();
    // A number starting with 2 is refused when the code is requested, so no code is made for it.
    QCOMPARE(SimProcess::code(
                 m_sim->call(u"getcaptcha"_s, {{u"flow_id"_s, kFlow}, {u"phone"_s, u"2581234567"_s}, {u"mode"_s, 0}})),
             3584480);
    QCOMPARE(SimProcess::code(
                 m_sim->call(u"getcaptcha"_s, {{u"flow_id"_s, kFlow}, {u"phone"_s, u"15811112222"_s}, {u"mode"_s, 0}})),
             0);
    // The operator can read the code that would have gone out by SMS, which must be the one fixed
    // at start.
    QCOMPARE(m_sim->get(m_sim->apiUrl(u"/sim/sms?phone=15811112222"_s)).json.value(u"code"_s).toString(),
             QStringLiteral("246810"));
    // Everything but the code. The wrong, the right and the binding request are copies of this
    // with a field or two changed.
    const QJsonObject check{{u"flow_id"_s, kFlow},
                            {u"phone"_s, u"15811112222"_s},
                            {u"mode"_s, 0},
                            {u"access_key"_s, kKey},
                            {u"setup_channel"_s, u""_s}};
    // Sent before the right code on purpose: one wrong try must not use up the code, because the
    // same one has to work just below.
    QJsonObject wrong = check;
    wrong.insert(u"code"_s, u"000000"_s);
    const QJsonObject refused = m_sim->call(u"checkcaptcha"_s, wrong);
    QCOMPARE(SimProcess::code(refused), 3584410);
    QVERIFY(!refused.value(u"ret"_s).toObject().value(u"msg"_s).toString().isEmpty());
    QCOMPARE(m_sim->adminGet(u"state"_s).value(u"users"_s).toArray().size(), usersBefore);

    QJsonObject right = check;
    right.insert(u"code"_s, u"246810"_s);
    const QJsonObject login = body(m_sim->call(u"checkcaptcha"_s, right));
    QCOMPARE(login.value(u"phone"_s).toString(), QStringLiteral("15811112222"));
    const QJsonObject sale = login.value(u"prize_list"_s)
                                 .toArray()
                                 .first()
                                 .toObject()
                                 .value(u"sale_list"_s)
                                 .toArray()
                                 .first()
                                 .toObject();
    // Type 101 is a gift of minutes. The period is a text of hours, while the 60 minutes
    // themselves are checked on the account.
    QCOMPARE(sale.value(u"sale_type"_s).toInt(), 101);
    QCOMPARE(sale.value(u"sale_period"_s).toString(), QStringLiteral("24"));
    const qint64 uid = login.value(u"uid"_s).toInteger();
    QCOMPARE(
        body(m_sim->call(u"getuserinfo"_s, {}, login.value(u"token"_s).toString(), uid)).value(u"duration"_s).toInt(),
        60);
    // The code is used up.
    QCOMPARE(SimProcess::code(m_sim->call(u"checkcaptcha"_s, right)), 3584410);

    // A new WeChat user has no phone; binding one completes the QR login.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Asks for a code without a login. The scan that follows names neither a uid nor a phone, so
    // it brings in a WeChat user the simulator does not know yet.
    m_sim->call(u"getwxqrcode"_s,
                {{u"flow_id"_s, kFlow}, {u"uuid"_s, uuid}, {u"access_key"_s, kKey}, {u"setup_channel"_s, u""_s}}, {}, 0,
                u"m"_s, true);
    QVERIFY(m_sim->admin(u"scan"_s, {{u"uuid"_s, uuid}}).value(u"ok"_s).toBool());
    const QJsonObject unbound = body(m_sim->call(u"checkwxqrcodeinfo"_s, {{u"flow_id"_s, kFlow}, {u"uuid"_s, uuid}}));
    QCOMPARE(unbound.value(u"phone"_s).toString(), QString());
    const QString token = unbound.value(u"token"_s).toString();
    const qint64 wxUid = unbound.value(u"uid"_s).toInteger();
    // Mode 1 binds a phone to the logged-in account, where mode 0 logs in with one. A phone that
    // has an account is fine for mode 0 but refused here, even before a code is sent.
    QCOMPARE(SimProcess::code(m_sim->call(u"getcaptcha"_s,
                                          {{u"flow_id"_s, kFlow}, {u"phone"_s, u"15811112222"_s}, {u"mode"_s, 1}},
                                          token, wxUid)),
             3584480); // that phone belongs to the account made above
    QCOMPARE(SimProcess::code(m_sim->call(u"getcaptcha"_s,
                                          {{u"flow_id"_s, kFlow}, {u"phone"_s, u"15833334444"_s}, {u"mode"_s, 1}},
                                          token, wxUid)),
             0);
    // The fixed code is the same for every phone, so only the phone and the mode differ from the
    // login above.
    QJsonObject bind = check;
    bind.insert(u"phone"_s, u"15833334444"_s);
    bind.insert(u"mode"_s, 1);
    bind.insert(u"code"_s, u"246810"_s);
    QCOMPARE(SimProcess::code(m_sim->call(u"checkcaptcha"_s, bind, token, wxUid)), 0);
    // Asks about the QR code scanned earlier once more. The answer shows the phone bound since, so
    // it reflects the account as it is now and not as it was at the scan.
    QCOMPARE(body(m_sim->call(u"checkwxqrcodeinfo"_s, {{u"flow_id"_s, kFlow}, {u"uuid"_s, uuid}}, token, wxUid))
                 .value(u"phone"_s)
                 .toString(),
             QStringLiteral("15833334444"));

    // A binding QR code for the logged-in account sets wx_openid once scanned.
    const QString phoneToken = login.value(u"token"_s).toString();
    // Sent with a token, which makes it a binding code for that account instead of a login code.
    const QJsonObject bindQr = body(m_sim->call(
        u"getwxqrcode"_s,
        {{u"flow_id"_s, kFlow}, {u"uuid"_s, u"run-2"_s}, {u"access_key"_s, kKey}, {u"setup_channel"_s, u""_s}},
        phoneToken, uid));
    QVERIFY(bindQr.value(u"qrcode_buff"_s).toString().startsWith(u"data:image/png;base64,"_s));
    QCOMPARE(body(m_sim->call(u"getuserinfo"_s, {}, phoneToken, uid)).value(u"wx_openid"_s).toString(), QString());
    // Picks the QR code by its ticket, while the other scans in this test pick it by the uuid of
    // the run.
    QVERIFY(m_sim->admin(u"scan"_s, {{u"code"_s, bindQr.value(u"ticket"_s).toString()}}).value(u"ok"_s).toBool());
    QVERIFY(!body(m_sim->call(u"getuserinfo"_s, {}, phoneToken, uid)).value(u"wx_openid"_s).toString().isEmpty());

    // Scanning "as a phone" logs in the account that has it.
    m_sim->call(u"getwxqrcode"_s,
                {{u"flow_id"_s, kFlow}, {u"uuid"_s, u"run-3"_s}, {u"access_key"_s, kKey}, {u"setup_channel"_s, u""_s}},
                {}, 0, u"m3"_s);
    // The scan's answer names the account found by phone, which must be the first one made here
    // and not a new one.
    QCOMPARE(
        m_sim->admin(u"scan"_s, {{u"uuid"_s, u"run-3"_s}, {u"phone"_s, u"15811112222"_s}}).value(u"uid"_s).toInteger(),
        uid);
}

void TstSimJourneys::newerLoginKicksTheOtherSession()
{
    const QString first = m_sim->qrLogin(10001, u"machine-a"_s);
    QCOMPARE(SimProcess::code(m_sim->call(u"getuserinfo"_s, {}, first, 10001, u"machine-a"_s)), 0);
    QWebSocket push;
    // Both spies are set up before open(), so no signal can arrive unseen.
    QSignalSpy received(&push, &QWebSocket::textMessageReceived);
    QSignalSpy connected(&push, &QWebSocket::connected);
    push.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/korvi/clientws/ws?uid=10001&machineid=machine-a&accessKey=%2")
                       .arg(m_sim->push())
                       .arg(kKey)));
    QVERIFY(connected.wait(5000));
    // The client can count as connected before the simulator has registered it. Waiting for the
    // list avoids a kick being sent while there is nobody to receive it.
    QTRY_COMPARE(m_sim->adminGet(u"state"_s).value(u"push_connections"_s).toArray().size(), 1);

    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The login is made step by step here so the test can read is_login from the answer and stop
    // before the confirmation.
    m_sim->call(u"getwxqrcode"_s,
                {{u"flow_id"_s, kFlow}, {u"uuid"_s, uuid}, {u"access_key"_s, kKey}, {u"setup_channel"_s, u""_s}}, {}, 0,
                u"machine-b"_s);
    m_sim->admin(u"scan"_s, {{u"uuid"_s, uuid}, {u"uid"_s, 10001}});
    const QJsonObject second = body(
        m_sim->call(u"checkwxqrcodeinfo"_s, {{u"flow_id"_s, kFlow}, {u"uuid"_s, uuid}}, {}, 0, u"machine-b"_s));
    // 1 says that the account is in use elsewhere and that the client has to ask the user first.
    QCOMPARE(second.value(u"is_login"_s).toInt(), 1);
    const QString token = second.value(u"token"_s).toString();
    // Until confirmed, the new login acts for nobody and the old one stays.
    QCOMPARE(SimProcess::code(m_sim->call(u"getuserinfo"_s, {}, token, 10001, u"machine-b"_s)), 3584901);
    QCOMPARE(SimProcess::code(m_sim->call(u"getuserinfo"_s, {}, first, 10001, u"machine-a"_s)), 0);
    // kickuser must carry the caller's own token in the body. Any other value is refused, and the
    // session on machine-a stays as it was.
    QCOMPARE(
        SimProcess::code(m_sim->call(u"kickuser"_s, {{u"token"_s, u"someone-else"_s}}, token, 10001, u"machine-b"_s)),
        3584400);

    // This is the confirmation: the waiting token becomes valid, and the old session is closed and
    // told so by push.
    QCOMPARE(SimProcess::code(m_sim->call(u"kickuser"_s, {{u"token"_s, token}}, token, 10001, u"machine-b"_s)), 0);
    QTRY_COMPARE(received.size(), 1);
    // The push message is an object whose message field is again JSON as text, so it is parsed
    // twice.
    const QJsonObject envelope = QJsonDocument::fromJson(received.first().first().toString().toUtf8()).object();
    QCOMPARE(envelope.value(u"header"_s).toObject().value(u"cmdid"_s).toInt(), 100001);
    QCOMPARE(
        QJsonDocument::fromJson(envelope.value(u"message"_s).toString().toUtf8()).object().value(u"type"_s).toInt(), 2);
    // A replaced session gets 3584909, not the 3584901 of an unknown or signed-out token, so the
    // client can tell the user why.
    QCOMPARE(SimProcess::code(m_sim->call(u"getuserinfo"_s, {}, first, 10001, u"machine-a"_s)), 3584909);
    QCOMPARE(SimProcess::code(m_sim->call(u"getuserinfo"_s, {}, token, 10001, u"machine-b"_s)), 0);
    QCOMPARE(SimProcess::code(m_sim->call(u"checklogin"_s, {}, token, 10001, u"machine-b"_s)), 0);
}

// Every row sends one bad request as user 10004 and names the code expected. The bodies are raw
// bytes because several are things a JSON object could not express, such as text that is not JSON
// or an escaped emoji.
void TstSimJourneys::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QByteArray>("rawBody");
    QTest::addColumn<QString>("tokenKind"); // good, none, bogus
    QTest::addColumn<QByteArray>("headerUid");
    QTest::addColumn<int>("code");

    // Rows change one part of this body by replacing text, which hits every match: 101 and 10004
    // each occur once. Each row copies it first, because replace() works in place.
    const QByteArray apply = R"({"uid":10004,"zone_id":101,"type":0,"scene_type":1,"access_key":"halvane-dev-access"})";
    QTest::newRow("no token") << "applyresource" << apply << "none" << QByteArray("10004") << 3584901;
    QTest::newRow("unknown token") << "applyresource" << apply << "bogus" << QByteArray("10004") << 3584901;
    // The body and the header must both name the user the token belongs to. This row breaks the
    // body and a later one breaks the header, with the same code for both.
    QTest::newRow("body uid of another user")
        << "applyresource" << QByteArray(apply).replace("10004", "10001") << "good" << QByteArray("10004") << 3584403;
    QTest::newRow("header uid of another user") << "applyresource" << apply << "good" << QByteArray("10001") << 3584403;
    // The body is sent unchanged, so the refusal comes from the user: 10004 has not been verified.
    // The zone rows below get another code for this same user, which shows that the zone is
    // checked before the verification.
    QTest::newRow("not verified") << "applyresource" << apply << "good" << QByteArray("10004") << 3584430;
    QTest::newRow("unknown zone") << "applyresource" << QByteArray(apply).replace("101", "999") << "good"
                                  << QByteArray("10004") << 3584442;
    // Zone 101 exists but belongs to scene 1, and it is refused just like a zone that does not
    // exist.
    QTest::newRow("zone of another scene")
        << "applyresource" << QByteArray(apply).replace("\"scene_type\":1", "\"scene_type\":2") << "good"
        << QByteArray("10004") << 3584442;
    QTest::newRow("zone id as text") << "applyresource" << QByteArray(apply).replace("101", "\"101\"") << "good"
                                     << QByteArray("10004") << 3584400;
    // The opening quote is part of the searched text, so scene_type is left alone.
    QTest::newRow("billing mode 2") << "applyresource" << QByteArray(apply).replace("\"type\":0", "\"type\":2")
                                    << "good" << QByteArray("10004") << 3584400;
    QTest::newRow("not JSON") << "applyresource" << QByteArray("zone_id=101") << "good" << QByteArray("10004")
                              << 3584400;
    // The first 17 digits give a weighted sum of 167, which is 2 modulo 11 and calls for an X at
    // the end. The 1 found there does not fit.
    QTest::newRow("bad ID number") << "verified_idcard"
                                   << QByteArray(R"({"uid":10004,"name":"周明远","id_card":"110105194912310021"})")
                                   << "good" << QByteArray("10004") << 3584430;
    QTest::newRow("unknown exchange code")
        << "cdkey" << QByteArray(R"({"uid":10004,"cdkey":"NOPE"})") << "good" << QByteArray("10004") << 3584420;
    QTest::newRow("unknown goods") << "nativeprepay" << QByteArray(R"({"uid":10004,"sale_id":42})") << "good"
                                   << QByteArray("10004") << 3584470;
    QTest::newRow("wrong check-in prize")
        << "checkinprize" << QByteArray(R"({"uid":10004,"prize_id":999})") << "good" << QByteArray("10004") << 3584450;
    // Two blanks count as an empty name.
    QTest::newRow("empty new name") << "rename" << QByteArray(R"({"uid":10004,"new_name":"  "})") << "good"
                                    << QByteArray("10004") << 3584400;
    // This body has no uid, as the endpoint wants, so it is the ciphertext that is refused. With a
    // uid the answer is another code, as a row below shows.
    QTest::newRow("forged invitation") << "checkinvitecode"
                                       << QByteArray(R"({"invite_code":"LXZ888","ciphertext":"AAAA"})") << "good"
                                       << QByteArray("10004") << 3584460;
    QTest::newRow("bad paging") << "orderhistory" << QByteArray(R"({"uid":10004,"offset":-5,"limit":10})") << "good"
                                << QByteArray("10004") << 3584400;
    // What the client never sends.
    QTest::newRow("uid in a body sent without one")
        << "checkinvitecode" << QByteArray(R"({"uid":10004,"invite_code":"LXZ888","ciphertext":"AAAA"})") << "good"
        << QByteArray("10004") << 3584400;
    QTest::newRow("invite records asked with a uid")
        << "getinviterecord" << QByteArray(R"({"uid":10004,"offset":0,"limit":10})") << "good" << QByteArray("10004")
        << 3584400;
    // The exchange code itself is a good one, redeemed in exchangeCheckinAndInvitation. The
    // missing uid alone must stop it.
    QTest::newRow("no uid in a body that carries one")
        << "cdkey" << QByteArray(R"({"cdkey":"KORVI-WELCOME-2024"})") << "good" << QByteArray("10004") << 3584400;
    QTest::newRow("uid as text") << "cdkey" << QByteArray(R"({"uid":"10004","cdkey":"KORVI-WELCOME-2024"})") << "good"
                                 << QByteArray("10004") << 3584400;
    QTest::newRow("name of 16 code units")
        << "rename" << QByteArray(R"({"uid":10004,"new_name":"一二三四五六七八九十一二三四五六"})") << "good"
        << QByteArray("10004") << 3584400;
    // The raw string leaves both escapes to the JSON parser, which joins them into one emoji. 14
    // numerals and 2 units make 16, one too many, though there are only 15 characters.
    QTest::newRow("name of 15 characters, 16 code units")
        << "rename" << QByteArray(R"({"uid":10004,"new_name":"一二三四五六七八九十一二三四\ud83d\ude00"})") << "good"
        << QByteArray("10004") << 3584400;
    // Blanks around a name are refused, not cut off, so the client has to trim before sending.
    QTest::newRow("name not trimmed") << "rename" << QByteArray(R"({"uid":10004,"new_name":" 周明远 "})") << "good"
                                      << QByteArray("10004") << 3584400;
}

void TstSimJourneys::refusalsChangeNothing()
{
    QFETCH(QString, endpoint);
    QFETCH(QByteArray, rawBody);
    QFETCH(QString, tokenKind);
    QFETCH(QByteArray, headerUid);
    // Logs in for every row, even those that send no token or a false one, so that there is a live
    // session a refusal could harm. The snapshot is taken afterwards, because the login itself
    // changes the user.
    const QString token = m_sim->qrLogin(10004);
    const QJsonObject before = userState(10004);
    const QByteArray auth = tokenKind == u"good"_s ? token.toUtf8()
        : tokenKind == u"bogus"_s                  ? QByteArray("0123abcd")
                                                   : QByteArray();
    // Posts directly instead of using call(), which would build a correct body and headers and so
    // could not send most of these requests.
    const auto http = m_sim->post(m_sim->apiUrl(u"/v1/korvi/client/"_s + endpoint), rawBody,
                                  {{"Authorization", auth}, {"Uid", headerUid}, {"Machineid", "machine-a"}});
    // Refusals are ordinary answers with HTTP 200. Only the code in ret tells them from success.
    QCOMPARE(http.status, 200);
    QTEST(SimProcess::code(http.json), "code");
    QVERIFY(!http.json.value(u"ret"_s).toObject().value(u"msg"_s).toString().isEmpty());
    QVERIFY(!http.json.value(u"ret"_s).toObject().value(u"request_id"_s).toString().isEmpty());
    QCOMPARE(http.json.value(u"body"_s).toObject(), QJsonObject());
    // Compares the whole user as the operator sees it, so any field touched by a refused request
    // makes the row fail.
    QCOMPARE(userState(10004), before);
}

// json says whether a readable answer is expected, and code counts only then; -1 fills the column
// otherwise. cut means that no HTTP status arrived at all, so it is true only for the closed
// connection and not for the body cut mid-way, where 200 was already received.
void TstSimJourneys::faultSwitches_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("cut");

    QTest::newRow("HTTP 500") << QJsonObject{{u"kind"_s, u"status"_s}, {u"status"_s, 500}} << 500 << false << -1
                              << false;
    QTest::newRow("not JSON") << QJsonObject{{u"kind"_s, u"not_json"_s}} << 200 << false << -1 << false;
    QTest::newRow("failure code") << QJsonObject{{u"kind"_s, u"code"_s}, {u"code"_s, 4242}, {u"msg"_s, u"维护中"_s}}
                                  << 200 << true << 4242 << false;
    QTest::newRow("connection cut") << QJsonObject{{u"kind"_s, u"close"_s}} << 0 << false << -1 << true;
    QTest::newRow("body cut mid-way") << QJsonObject{{u"kind"_s, u"cut"_s}} << 200 << false << -1 << false;
    QTest::newRow("short delay") << QJsonObject{{u"kind"_s, u"delay"_s}, {u"delay_ms"_s, 400}} << 200 << true << 0
                                 << false;
}

void TstSimJourneys::faultSwitches()
{
    QFETCH(QJsonObject, fault);
    const QString token = m_sim->qrLogin(10001);
    // The rows name only the kind of fault; every one is set on the same endpoint, which is called
    // once with the fault and once after it is cleared.
    fault.insert(u"path"_s, u"/v1/korvi/client/getuserinfo"_s);
    QVERIFY(m_sim->admin(u"fault"_s, fault).value(u"ok"_s).toBool());
    const QByteArray req = R"({"uid":10001})";
    const QList<QPair<QByteArray, QByteArray>> headers{{"Authorization", token.toUtf8()}, {"Uid", "10001"}};
    QElapsedTimer t;
    t.start();
    const auto hit = m_sim->post(m_sim->apiUrl(u"/v1/korvi/client/getuserinfo"_s), req, headers);
    QTEST(hit.status, "status");
    QFETCH(bool, json);
    QCOMPARE(!hit.json.isEmpty(), json);
    // Where no JSON is expected there is no code to compare.
    if (json)
        QTEST(SimProcess::code(hit.json), "code");
    QFETCH(bool, cut);
    QCOMPARE(hit.error != QNetworkReply::NoError && hit.status == 0, cut);
    // Allows 10 ms less than the 400 asked for, so that a timer firing slightly early does not
    // fail the test.
    if (fault.value(u"kind"_s) == u"delay"_s)
        QVERIFY(t.elapsed() >= 390);
    // Headers that promise more than comes before the connection ends.
    if (fault.value(u"kind"_s) == u"cut"_s) {
        QCOMPARE(hit.error, QNetworkReply::RemoteHostClosedError);
        QVERIFY(!hit.body.isEmpty());
        // The answer announced more bytes than it delivered. A client that trusted the status of
        // 200 alone would take half an answer for a whole one.
        QVERIFY(hit.body.size() < hit.headers.value("content-length").toInt());
    }
    // Cleared, the path answers normally again.
    QVERIFY(m_sim->admin(u"fault"_s, {{u"clear"_s, true}, {u"path"_s, u"/v1/korvi/client/getuserinfo"_s}})
                .value(u"ok"_s)
                .toBool());
    const auto after = m_sim->post(m_sim->apiUrl(u"/v1/korvi/client/getuserinfo"_s), req, headers);
    QCOMPARE(SimProcess::code(after.json), 0);
}

void TstSimJourneys::fullZoneQueueMoves()
{
    const QString token = m_sim->qrLogin(10001);
    // Stopped, so the line moves only with the advances below.
    QVERIFY(m_sim->admin(u"clock"_s, {{u"paused"_s, true}}).value(u"ok"_s).toBool());
    // Zone 102 is full from the start, so this application is accepted but ends in the queue,
    // while the other tests get a machine at once in 101.
    const QJsonObject apply{{u"zone_id"_s, 102}, {u"type"_s, 0}, {u"scene_type"_s, 1}, {u"access_key"_s, kKey}};
    QCOMPARE(SimProcess::code(m_sim->call(u"applyresource"_s, apply, token, 10001)), 0);
    QJsonObject user = body(m_sim->call(u"getuserinfo"_s, {}, token, 10001));
    // State 4 is waiting in the queue, here in fourth place.
    QCOMPARE(user.value(u"res_state"_s).toInt(), 4);
    QCOMPARE(user.value(u"queue_no"_s).toInt(), 4);
    QCOMPARE(user.value(u"zone_name"_s).toString(), QStringLiteral("华南二区"));
    // The line moves one place a minute: two minutes take 4 to 2, and two more below bring the
    // user to the front.
    m_sim->admin(u"advance"_s, {{u"minutes"_s, 2}});
    QCOMPARE(body(m_sim->call(u"getuserinfo"_s, {}, token, 10001)).value(u"queue_no"_s).toInt(), 2);
    m_sim->admin(u"advance"_s, {{u"minutes"_s, 2}});
    // Running again: the machine given meanwhile gets ready.
    m_sim->admin(u"clock"_s, {{u"paused"_s, false}});
    // Getting the machine ready takes simulated time, so with the clock still paused this would
    // never reach 6.
    QTRY_COMPARE(body(m_sim->call(u"getuserinfo"_s, {}, token, 10001)).value(u"res_state"_s).toInt(), 6);
    // Cancelling gives the machine back; the zone list shows the shorter queue.
    QCOMPARE(
        body(m_sim->call(u"releaseresource"_s, {{u"zone_id"_s, 102}}, token, 10001)).value(u"res_state"_s).toInt(-1),
        0);
    // The machine was ready but never used, so giving it back leaves no row in the cost history.
    QCOMPARE(body(m_sim->call(u"costhistory"_s, page(), token, 10001)).value(u"total"_s).toInt(), 0);
}

void TstSimJourneys::failedPreparationAllowsNewApply()
{
    const QString token = m_sim->qrLogin(10001);
    // Set before applying: the application itself is still accepted with 0, and the failure shows
    // later as state 3.
    QVERIFY(m_sim->admin(u"resource"_s, {{u"zone_id"_s, 101}, {u"action"_s, u"fail_apply"_s}}).value(u"ok"_s).toBool());
    const QJsonObject apply{{u"zone_id"_s, 101}, {u"type"_s, 0}, {u"scene_type"_s, 1}, {u"access_key"_s, kKey}};
    QCOMPARE(SimProcess::code(m_sim->call(u"applyresource"_s, apply, token, 10001)), 0);
    QCOMPARE(waitForState(token, 10001, 3), 3);
    // In state 3 there is no machine to connect to, so the request for connection data is refused.
    QCOMPARE(SimProcess::code(m_sim->call(u"queryresource"_s, {{u"zone_id"_s, 101}, {u"net_type"_s, 1}}, token, 10001)),
             3584441);
    // The error state counts as free: a new application goes through.
    QCOMPARE(SimProcess::code(m_sim->call(u"applyresource"_s, apply, token, 10001)), 0);
    // The operator's switch hits one application only. The second runs through without being
    // reset.
    QCOMPARE(waitForState(token, 10001, 6), 6);
    QCOMPARE(body(m_sim->call(u"getuserinfo"_s, {}, token, 10001)).value(u"coin"_s).toInt(), 120); // nothing billed
}

void TstSimJourneys::exchangeCheckinAndInvitation()
{
    const QString token = m_sim->qrLogin(10002);
    // Typed in small letters the code is accepted, and in capitals it then counts as already used,
    // so both are the same code.
    QCOMPARE(SimProcess::code(m_sim->call(u"cdkey"_s, {{u"cdkey"_s, u"korvi-welcome-2024"_s}}, token, 10002)), 0);
    QCOMPARE(SimProcess::code(m_sim->call(u"cdkey"_s, {{u"cdkey"_s, u"KORVI-WELCOME-2024"_s}}, token, 10002)), 3584420);
    // The user starts with 3 coins and the code gives 30. The refused second try added nothing.
    QCOMPARE(body(m_sim->call(u"getuserinfo"_s, {}, token, 10002)).value(u"coin"_s).toInt(), 33);

    const QJsonObject list = body(m_sim->call(u"getcheckinlist"_s, {}, token, 10002));
    QCOMPARE(list.value(u"checkin_list"_s).toArray().size(), 7);
    // The key must be read exactly as it is spelled here, since that is how the answer carries it.
    QCOMPARE(list.value(u"actvity_day_count"_s).toInt(), 1);
    // The prize id is taken from the list and not written out, because only the prize of the
    // current day can be claimed.
    const QJsonValue prize = list.value(u"checkin_list"_s).toArray().first().toObject().value(u"prize_id"_s);
    const QJsonObject claimed = body(m_sim->call(u"checkinprize"_s, {{u"prize_id"_s, prize}}, token, 10002));
    QCOMPARE(claimed.value(u"sale_info"_s).toArray().first().toObject().value(u"sale_value"_s).toInt(), 5);
    QCOMPARE(SimProcess::code(m_sim->call(u"checkinprize"_s, {{u"prize_id"_s, prize}}, token, 10002)), 3584450);
    const QJsonObject after = body(m_sim->call(u"getcheckinlist"_s, {}, token, 10002));
    QCOMPARE(after.value(u"checkin_count"_s).toInt(), 1);
    // Claiming raises the number of check-ins but not the day, which moves with the date.
    QCOMPARE(after.value(u"actvity_day_count"_s).toInt(), 1);
    QVERIFY(!after.value(u"checkin_list"_s).toArray().first().toObject().value(u"date"_s).toString().isEmpty());

    const QJsonObject config = m_sim->adminGet(u"config"_s);
    // The key and the marker come from the running simulator, so the test encrypts with exactly
    // what this process will use to decrypt.
    const InviteCipher cipher(config.value(u"cipher_key"_s).toString().toUtf8());
    // Builds the plain text the simulator expects: uid, marker, the time in milliseconds, a bar
    // and the invite code. The uid inside must be that of the user who sends it, so one made for
    // 10001 is refused from 10002.
    const auto cipherFor = [&](qint64 uid, const QString& code) {
        return cipher.encrypt(QString::number(uid) + config.value(u"invite_marker"_s).toString()
                              + QString::number(QDateTime::currentMSecsSinceEpoch()) + u"|"_s + code);
    };
    // Type 1 request: no uid in the body; the login names the user.
    QCOMPARE(SimProcess::code(
                 m_sim->call(u"checkinvitecode"_s,
                             {{u"invite_code"_s, u"LXZ888"_s}, {u"ciphertext"_s, cipherFor(10001, u"LXZ888"_s)}}, token,
                             10002, u"machine-a"_s, false)),
             3584460); // made for someone else
    QCOMPARE(SimProcess::code(
                 m_sim->call(u"checkinvitecode"_s,
                             {{u"invite_code"_s, u"LXZ888"_s}, {u"ciphertext"_s, cipherFor(10002, u"LXZ888"_s)}}, token,
                             10002, u"machine-a"_s, false)),
             0);
    // The text is encrypted afresh, so the refusal is for a user who has been invited before.
    QCOMPARE(SimProcess::code(
                 m_sim->call(u"checkinvitecode"_s,
                             {{u"invite_code"_s, u"LXZ888"_s}, {u"ciphertext"_s, cipherFor(10002, u"LXZ888"_s)}}, token,
                             10002, u"machine-a"_s, false)),
             3584460); // only once
    const QString inviter = m_sim->qrLogin(10001, u"machine-c"_s);
    const QJsonObject code = body(m_sim->call(u"getinvitecode"_s, {}, inviter, 10001, u"machine-c"_s));
    QCOMPARE(code.value(u"invite_code"_s).toString(), QStringLiteral("LXZ888"));
    // One, although three attempts were made: the refused ones are not counted.
    QCOMPARE(code.value(u"invitee_count"_s).toInt(), 1);
    QVERIFY(code.value(u"prize_list"_s).toArray().size() >= 4);
    QJsonObject records = page();
    // Sent without a uid in the body; with one, this endpoint answers 3584400.
    const QJsonObject rec = body(m_sim->call(u"getinviterecord"_s, records, inviter, 10001, u"machine-c"_s, false));
    QCOMPARE(rec.value(u"total"_s).toInt(), 1);
    const QJsonObject record = rec.value(u"invite_prize_record_list"_s).toArray().first().toObject();
    QCOMPARE(record.value(u"invitee_name"_s).toString(), QStringLiteral("陈雨桐"));
    // What the inviter got for the first person: the reward and the first tier.
    QCOMPARE(record.value(u"invitee_prize"_s), QJsonValue(u"30分钟+20金币"_s));
}

void TstSimJourneys::stateSurvivesRestart()
{
    QTemporaryDir dir;
    // The state folder does not exist yet, so the simulator has to create it before it can save.
    const QString file = dir.filePath(u"state/sim.json"_s);
    SimProcess first;
    QVERIFY(first.start({u"--state"_s, file, u"--fixed-captcha"_s, u"135790"_s}));
    first.call(u"getcaptcha"_s, {{u"flow_id"_s, kFlow}, {u"phone"_s, u"17700001111"_s}, {u"mode"_s, 0}});
    // Read before the restart, to be compared with what the second process reports.
    const QJsonObject keys = first.adminGet(u"config"_s);
    const QJsonObject login = body(first.call(u"checkcaptcha"_s,
                                              {{u"flow_id"_s, kFlow},
                                               {u"phone"_s, u"17700001111"_s},
                                               {u"mode"_s, 0},
                                               {u"code"_s, u"135790"_s},
                                               {u"access_key"_s, kKey},
                                               {u"setup_channel"_s, u""_s}}));
    const QString token = login.value(u"token"_s).toString();
    const qint64 uid = login.value(u"uid"_s).toInteger();
    first.call(u"nativeprepay"_s, {{u"sale_id"_s, 1002}}, token, uid);
    QVERIFY(first.admin(u"pay"_s, {{u"uid"_s, uid}}).value(u"ok"_s).toBool());
    // What the operator offers at run time is kept as well.
    QVERIFY(first.admin(u"cdkey"_s, {{u"code"_s, u"KEPT-1"_s}, {u"coin"_s, 5}}).value(u"ok"_s).toBool());
    first.stop(); // killed: only what was written survives
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    QVERIFY(QFile::exists(file));
    // The file must be closed to the group and to others, because it holds keys and accounts.
    QVERIFY(!(QFile::permissions(file) & others));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(!saved.readAll().contains(token.toUtf8())); // only a digest of the token is kept

    SimProcess second;
    // Started on the same file but without the fixed captcha, which is not needed: the user comes
    // back with the old token and not by a new login.
    QVERIFY(second.start({u"--state"_s, file}));
    const QJsonObject keysAgain = second.adminGet(u"config"_s);
    // These must stay the same, or a client set up with the first values could no longer work with
    // the restarted simulator.
    for (const char* k : {"sentry_key", "cipher_key", "invite_marker"})
        QCOMPARE(keysAgain.value(QLatin1String(k)), keys.value(QLatin1String(k)));
    // Proves that the session survived: the token given out by the first process is accepted by
    // the second.
    const QJsonObject again = body(second.call(u"checklogin"_s, {}, token, uid));
    QCOMPARE(again.value(u"uid"_s).toInteger(), uid);
    QCOMPARE(again.value(u"token"_s).toString(), token);
    const QJsonObject user = body(second.call(u"getuserinfo"_s, {}, token, uid));
    // A new account starts at 0, so the 130 are those of item 1002, paid just before the process
    // was killed.
    QCOMPARE(user.value(u"coin"_s).toInt(), 130);
    QCOMPARE(user.value(u"duration"_s).toInt(), 60); // the first-login gift
    QCOMPARE(body(second.call(u"orderhistory"_s, page(), token, uid)).value(u"total"_s).toInt(), 1);
    QCOMPARE(SimProcess::code(second.call(u"cdkey"_s, {{u"cdkey"_s, u"KEPT-1"_s}}, token, uid)), 0);
}

void TstSimJourneys::autoScanLogsInWithoutOperator()
{
    SimProcess sim;
    // Scans by itself with no delay and always as user 10002, and the QR code lasts 30 seconds in
    // place of the usual 120.
    QVERIFY(sim.start({u"--auto-scan"_s, u"0"_s, u"--auto-scan-uid"_s, u"10002"_s, u"--qr-expire"_s, u"30"_s}));
    const QJsonObject qr = body(sim.call(
        u"getwxqrcode"_s,
        {{u"flow_id"_s, kFlow}, {u"uuid"_s, u"run-auto"_s}, {u"access_key"_s, kKey}, {u"setup_channel"_s, u""_s}}));
    QCOMPARE(qr.value(u"expire_seconds"_s).toInt(), 30);
    // The poll gives uid 0 until the scan has happened, so it is repeated. No operator call is
    // made in this test.
    QTRY_COMPARE(body(sim.call(u"checkwxqrcodeinfo"_s, {{u"flow_id"_s, kFlow}, {u"uuid"_s, u"run-auto"_s}}))
                     .value(u"uid"_s)
                     .toInteger(),
                 10002);
}

// No display is needed, but the sockets and the waiting need the event loop of a core application.
// The moc output is included below for the class defined in this file.
QTEST_GUILESS_MAIN(TstSimJourneys)
#include "tst_sim_journeys.moc"
