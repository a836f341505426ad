// The simulator's other channels over real sockets: the push channel, the
// zone echo endpoints, the report and crash-report sinks, and the update
// service with its ranged archive download.
#include "sim_process.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

namespace {
const QString kKey = QStringLiteral("halvane-dev-access");
}

class TstSimChannels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pushChannelChecksWhoConnects_data();
    void pushChannelChecksWhoConnects();
    void shutdownPushEndsTheResource();
    void dropClosesEveryPushConnection();
    void echoEndpoints_data();
    void echoEndpoints();
    void reportsKeptExactly();
    void crashReportsNeedTheKey_data();
    void crashReportsNeedTheKey();
    void updateOfferAndRangedDownload();
    void servedPagesAndPictures_data();
    void servedPagesAndPictures();

private:
    QUrl pushUrl(const QString &query) const;
    SimProcess m_sim;
    QString m_token;
};

void TstSimChannels::initTestCase()
{
    QVERIFY(m_sim.start({"--time-scale", "600"}));
    m_token = m_sim.qrLogin(10001, "machine-a");
    QVERIFY(!m_token.isEmpty());
}

QUrl TstSimChannels::pushUrl(const QString &query) const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/korvi/clientws/ws?%2").arg(m_sim.push()).arg(query));
}

void TstSimChannels::pushChannelChecksWhoConnects_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("live login of this machine") << "uid=10001&machineid=machine-a&accessKey=" + kKey << true;
    QTest::newRow("wrong access key") << "uid=10001&machineid=machine-a&accessKey=nope" << false;
    QTest::newRow("another machine") << "uid=10001&machineid=machine-z&accessKey=" + kKey << false;
    QTest::newRow("user not logged in") << "uid=10003&machineid=machine-a&accessKey=" + kKey << false;
    QTest::newRow("no uid") << "machineid=machine-a&accessKey=" + kKey << false;
}

void TstSimChannels::pushChannelChecksWhoConnects()
{
    QFETCH(QString, query);
    QFETCH(bool, accepted);
    QWebSocket ws;
    QSignalSpy closed(&ws, &QWebSocket::disconnected);
    QSignalSpy pong(&ws, &QWebSocket::pong);
    ws.open(pushUrl(query));
    if (accepted) {
        QTRY_COMPARE(ws.state(), QAbstractSocket::ConnectedState);
        ws.sendTextMessage(QStringLiteral("【WebSocket】connected!------->"));
        ws.ping("p");
        QVERIFY(pong.wait(3000));
        QVERIFY(closed.isEmpty());
        ws.close();
    } else {
        QVERIFY(closed.wait(3000));
    }
}

void TstSimChannels::shutdownPushEndsTheResource()
{
    QWebSocket ws;
    QSignalSpy received(&ws, &QWebSocket::textMessageReceived);
    ws.open(pushUrl("uid=10001&machineid=machine-a&accessKey=" + kKey));
    QTRY_COMPARE(ws.state(), QAbstractSocket::ConnectedState);
    QTRY_VERIFY(!m_sim.adminGet("state").value("push_connections").toArray().isEmpty());

    // A time card runs out: 5 minutes of card, billing by the minute.
    QVERIFY(m_sim.admin("users", {{"uid", 10001}, {"duration", 5}}).value("ok").toBool());
    QCOMPARE(SimProcess::code(m_sim.call("applyresource", {{"zone_id", 301}, {"type", 1}, {"scene_type", 3}, {"access_key", kKey}},
                                         m_token, 10001)), 0);
    QTRY_COMPARE(m_sim.call("getuserinfo", {}, m_token, 10001).value("body").toObject().value("res_state").toInt(), 6);
    m_sim.call("queryresource", {{"zone_id", 301}, {"net_type", 1}}, m_token, 10001);
    m_sim.admin("advance", {{"minutes", 6}});
    QTRY_VERIFY_WITH_TIMEOUT(!received.isEmpty(), 5000);
    const QJsonObject envelope = QJsonDocument::fromJson(received.last().first().toString().toUtf8()).object();
    QCOMPARE(envelope.value("header").toObject().value("cmdid").toInt(), 100001);
    QCOMPARE(envelope.value("message").toString(), QStringLiteral("{\"type\":1}"));
    const QJsonObject user = m_sim.call("getuserinfo", {}, m_token, 10001).value("body").toObject();
    QCOMPARE(user.value("res_state").toInt(), 0);
    QCOMPARE(user.value("duration").toInt(), 0);
    const QJsonObject cost = m_sim.call("costhistory", {{"offset", 0}, {"limit", 10}}, m_token, 10001)
                                 .value("body").toObject().value("cost_list").toArray().first().toObject();
    QCOMPARE(cost.value("cost_type").toInt(), 2);
    QCOMPARE(cost.value("value").toInt(), 5);
}

void TstSimChannels::dropClosesEveryPushConnection()
{
    QWebSocket a, b;
    QSignalSpy aClosed(&a, &QWebSocket::disconnected);
    QSignalSpy bClosed(&b, &QWebSocket::disconnected);
    a.open(pushUrl("uid=10001&machineid=machine-a&accessKey=" + kKey));
    b.open(pushUrl("uid=10001&machineid=machine-a&accessKey=" + kKey));
    QTRY_COMPARE(a.state(), QAbstractSocket::ConnectedState);
    QTRY_COMPARE(b.state(), QAbstractSocket::ConnectedState);
    QTRY_COMPARE(m_sim.adminGet("state").value("push_connections").toArray().size(), 2);
    QCOMPARE(m_sim.admin("push", {{"drop", true}}).value("dropped").toInt(), 2);
    QTRY_COMPARE(aClosed.size(), 1);
    QTRY_COMPARE(bClosed.size(), 1);
}

void TstSimChannels::echoEndpoints_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("replies");   // to three messages
    QTest::addColumn<int>("minRttMs");
    QTest::addColumn<bool>("refused");
    QTest::newRow("echo with its delay") << "/echo/101/2" << 3 << 38 << false;
    QTest::newRow("answers only the first") << "/echo/202/1" << 1 << 0 << false;
    QTest::newRow("never answers") << "/echo/302/2" << 0 << 0 << false;
    QTest::newRow("refuses") << "/echo/302/3" << 0 << 0 << true;
    QTest::newRow("unknown zone") << "/echo/999/1" << 0 << 0 << true;
}

void TstSimChannels::echoEndpoints()
{
    QFETCH(QString, path);
    QFETCH(int, replies);
    QFETCH(bool, refused);
    QWebSocket ws;
    QSignalSpy received(&ws, &QWebSocket::textMessageReceived);
    QSignalSpy closed(&ws, &QWebSocket::disconnected);
    ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2?flow_id=101-Ab3dE6&X-Real_IP=127.0.0.1").arg(m_sim.echo()).arg(path)));
    if (refused) {
        QVERIFY(closed.wait(3000));
        return;
    }
    QTRY_COMPARE(ws.state(), QAbstractSocket::ConnectedState);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 3; ++i)
        ws.sendTextMessage(QStringLiteral("1"));
    if (replies > 0)
        QTRY_COMPARE(received.size(), replies);
    QTest::qWait(250);
    QCOMPARE(received.size(), replies);
    if (replies > 0) {
        QCOMPARE(received.first().first().toString(), QStringLiteral("1"));
        QFETCH(int, minRttMs);
        QVERIFY(t.elapsed() >= minRttMs);
    }
}

void TstSimChannels::reportsKeptExactly()
{
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_sim.reports());
    const QByteArray event = "{\"accessKey\":\"halvane-dev-access\",\"customParams\":\"登录成功\"}\r\n";
    const QByteArray flow = "{\"area_type\":0,\"event\":6610020,\"desc\":\"end flow\"}";
    QCOMPARE(m_sim.post(base + "/report?name=halvane_client", event).status, 200);
    QCOMPARE(m_sim.post(base + "/flowreport?topic=0halvane_flow", flow).status, 200);
    QCOMPARE(m_sim.get(base + "/report").status, 405);
    const QJsonObject got = m_sim.adminGet("reports");
    const QJsonObject e = got.value("events").toArray().last().toObject();
    QCOMPARE(e.value("body").toString().toUtf8(), event);
    QCOMPARE(e.value("query").toString(), QStringLiteral("name=halvane_client"));
    const QJsonObject f = got.value("flows").toArray().last().toObject();
    QCOMPARE(QByteArray::fromBase64(f.value("body_base64").toString().toLatin1()), flow);
    QCOMPARE(f.value("query").toString(), QStringLiteral("topic=0halvane_flow"));
}

void TstSimChannels::crashReportsNeedTheKey_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("rightKey");
    QTest::addColumn<int>("status");
    QTest::newRow("store, right key") << "/api/1/store/" << true << 200;
    QTest::newRow("envelope, right key") << "/api/1/envelope/" << true << 200;
    QTest::newRow("store, wrong key") << "/api/1/store/" << false << 401;
    QTest::newRow("not a project") << "/api/x/store/" << true << 404;
}

void TstSimChannels::crashReportsNeedTheKey()
{
    QFETCH(QString, path);
    QFETCH(bool, rightKey);
    const QString key = rightKey ? m_sim.adminGet("config").value("sentry_key").toString() : QStringLiteral("0000");
    const QByteArray auth = "Sentry sentry_version=7, sentry_client=halvane/1.0, sentry_key=" + key.toUtf8();
    const int before = int(m_sim.adminGet("reports").value("crashes").toArray().size());
    const QByteArray event = R"({"event_id":"fc6d8c0c43fc4630ad850ee518f1b9d0","message":"boom"})";
    const auto http = m_sim.post(QStringLiteral("http://127.0.0.1:%1%2").arg(m_sim.reports()).arg(path), event,
                                 {{"X-Sentry-Auth", auth}});
    QTEST(http.status, "status");
    const QJsonArray crashes = m_sim.adminGet("reports").value("crashes").toArray();
    QCOMPARE(int(crashes.size()), before + (http.status == 200 ? 1 : 0));
    if (http.status == 200)
        QCOMPARE(crashes.last().toObject().value("body").toString().toUtf8(), event);
}

void TstSimChannels::updateOfferAndRangedDownload()
{
    const QString info = m_sim.apiUrl("/v1/apk-config-manager/upgrade/info?access_key=" + kKey
                                      + "&cur_version=1.0.0&phone=13800138000&platform=windows");
    const auto off = m_sim.get(info);
    QCOMPARE(SimProcess::code(off.json), 0);
    QCOMPARE(off.json.value("data").toObject(), QJsonObject());

    QVERIFY(m_sim.admin("update", {{"enabled", true}, {"version", "1.2.0"}, {"force_upgrade", true}}).value("ok").toBool());
    const QJsonObject data = m_sim.get(info).json.value("data").toObject();
    QCOMPARE(data.value("version").toString(), QStringLiteral("1.2.0"));
    QCOMPARE(data.value("force_upgrade").toBool(), true);
    QCOMPARE(SimProcess::code(m_sim.get(m_sim.apiUrl("/v1/apk-config-manager/upgrade/info?access_key=bad&cur_version=1&platform=windows")).json),
             3584405);

    const QString url = data.value("download_url").toString();
    const auto whole = m_sim.get(url);
    QCOMPARE(whole.status, 200);
    QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(whole.body, QCryptographicHash::Sha256).toHex()),
             data.value("sha256").toString());
    const auto head = m_sim.head(url);
    QCOMPARE(head.status, 200);
    QCOMPARE(head.headers.value("content-length"), QByteArray::number(whole.body.size()));
    QCOMPARE(head.headers.value("accept-ranges"), QByteArray("bytes"));
    const auto tail = m_sim.get(url, {{"Range", "bytes=1000-"}});
    QCOMPARE(tail.status, 206);
    QCOMPARE(tail.body, whole.body.mid(1000));
    QCOMPARE(tail.headers.value("content-range"),
             "bytes 1000-" + QByteArray::number(whole.body.size() - 1) + "/" + QByteArray::number(whole.body.size()));
    const auto middle = m_sim.get(url, {{"Range", "bytes=10-19"}});
    QCOMPARE(middle.status, 206);
    QCOMPARE(middle.body, whole.body.mid(10, 10));
    QCOMPARE(m_sim.get(url, {{"Range", "bytes=" + QByteArray::number(whole.body.size()) + "-"}}).status, 416);

    // With a speed limit the same bytes arrive, just slower.
    QVERIFY(m_sim.admin("update", {{"rate", 400000}}).value("ok").toBool());
    QElapsedTimer t;
    t.start();
    const auto slow = m_sim.get(url, {{"Range", "bytes=0-199999"}});
    QCOMPARE(slow.body, whole.body.left(200000));
    QVERIFY2(t.elapsed() >= 350, qPrintable(QString::number(t.elapsed())));
    m_sim.admin("update", {{"rate", 0}, {"enabled", false}});
}

void TstSimChannels::servedPagesAndPictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("contains");
    QTest::newRow("operator page") << "/sim/" << QByteArray("text/html") << QByteArray("/sim/operator.js");
    QTest::newRow("operator script") << "/sim/operator.js" << QByteArray("text/javascript") << QByteArray("/sim/state");
    QTest::newRow("operator style") << "/sim/operator.css" << QByteArray("text/css") << QByteArray("section");
    QTest::newRow("scene icon") << "/static/icons/game-dark.png" << QByteArray("image/png") << QByteArray("\x89PNG");
    QTest::newRow("banner") << "/static/banners/spring.png" << QByteArray("image/png") << QByteArray("\x89PNG");
    QTest::newRow("user protocol") << "/sim/protocol/user" << QByteArray("text/html") << QByteArray("<h1>");
    QTest::newRow("QR code address") << "/sim/qr/abc" << QByteArray("text/html") << QByteArray("/sim/scan");
}

void TstSimChannels::servedPagesAndPictures()
{
    QFETCH(QString, path);
    const auto http = m_sim.get(m_sim.apiUrl(path));
    QCOMPARE(http.status, 200);
    QFETCH(QByteArray, type);
    QVERIFY(http.headers.value("content-type").startsWith(type));
    QFETCH(QByteArray, contains);
    QVERIFY(http.body.contains(contains));
}

QTEST_GUILESS_MAIN(TstSimChannels)
#include "tst_sim_channels.moc"
