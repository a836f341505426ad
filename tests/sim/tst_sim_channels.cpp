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

#include <optional>

using namespace Qt::StringLiterals;

namespace {
// Sent by the push addresses, by applyresource and by the update query. Rows about a wrong key
// write another value in its place.
const QString kKey = QStringLiteral("halvane-dev-access");
}

// Talks to the simulator's servers through real sockets, with one process and one login of user
// 10001 on machine-a for the whole run. Nothing is reset between tests, so what one test leaves
// behind is there for the next. For that reason tests look at the last report, compare counts with
// those taken before, wait for connection lists to settle, and switch off what they switched on.
class TstSimChannels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pushChannelChecksWhoConnects_data();
    void pushChannelChecksWhoConnects();
    void shutdownPushEndsTheResource();
    void dropClosesEveryPushConnection();
    void refusalStopsOneServerForAWhile_data();
    void refusalStopsOneServerForAWhile();
    void echoEndpoints_data();
    void echoEndpoints();
    void reportsKeptExactly();
    void crashReportsNeedTheKey_data();
    void crashReportsNeedTheKey();
    void updateOfferAndRangedDownload();
    void servedPagesAndPictures_data();
    void servedPagesAndPictures();

private:
    QUrl pushUrl(const QString& query) const;
    SimProcess m_sim;
    // Token of the one login, made in initTestCase() and used for all client calls.
    QString m_token;
};

void TstSimChannels::initTestCase()
{
    QVERIFY(m_sim.start({u"--time-scale"_s, u"600"_s}));
    // The machine name has to be the one in the push addresses, since the push channel compares it
    // with the login.
    m_token = m_sim.qrLogin(10001, u"machine-a"_s);
    QVERIFY(!m_token.isEmpty());
}

// Takes the query as it is, so that rows can leave out a parameter or give a wrong one.
QUrl TstSimChannels::pushUrl(const QString& query) const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/korvi/clientws/ws?%2").arg(m_sim.push()).arg(query));
}

// Each refused row departs from the accepted one in a single parameter, so a refusal can be put
// down to that parameter.
void TstSimChannels::pushChannelChecksWhoConnects_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("live login of this machine") << u"uid=10001&machineid=machine-a&accessKey="_s + kKey << true;
    QTest::newRow("wrong access key") << "uid=10001&machineid=machine-a&accessKey=nope" << false;
    QTest::newRow("another machine") << u"uid=10001&machineid=machine-z&accessKey="_s + kKey << false;
    QTest::newRow("user not logged in") << u"uid=10003&machineid=machine-a&accessKey="_s + kKey << false;
    QTest::newRow("no uid") << u"machineid=machine-a&accessKey="_s + kKey << false;
}

void TstSimChannels::pushChannelChecksWhoConnects()
{
    QFETCH(QString, query);
    QFETCH(bool, accepted);
    QWebSocket ws;
    // The spies are set up before open(), so that a connection closed very quickly is still
    // noticed.
    QSignalSpy closed(&ws, &QWebSocket::disconnected);
    QSignalSpy pong(&ws, &QWebSocket::pong);
    ws.open(pushUrl(query));
    if (accepted) {
        QTRY_COMPARE(ws.state(), QAbstractSocket::ConnectedState);
        // The text is not JSON. The ping follows it on the same connection, so a pong with no
        // disconnect shows that the server took the text without closing.
        ws.sendTextMessage(QStringLiteral("【WebSocket】connected!------->"));
        ws.ping("p");
        QVERIFY(pong.wait(3000));
        QVERIFY(closed.isEmpty());
        ws.close();
    } else {
        // A refused client is recognised by the disconnect alone; whether the handshake was
        // completed first is left open.
        QVERIFY(closed.wait(3000));
    }
}

// Starts a resource on a card of 5 minutes, lets the card run out and checks the push message, the
// user's record and the entry in the cost history.
void TstSimChannels::shutdownPushEndsTheResource()
{
    QWebSocket ws;
    QSignalSpy received(&ws, &QWebSocket::textMessageReceived);
    ws.open(pushUrl(u"uid=10001&machineid=machine-a&accessKey="_s + kKey));
    QTRY_COMPARE(ws.state(), QAbstractSocket::ConnectedState);
    // The client can see itself connected before the simulator has listed the connection. Without
    // this wait the shutdown message might be sent while nobody is registered to get it.
    QTRY_VERIFY(!m_sim.adminGet(u"state"_s).value(u"push_connections"_s).toArray().isEmpty());

    // A time card runs out: 5 minutes of card, billing by the minute.
    QVERIFY(m_sim.admin(u"users"_s, {{u"uid"_s, 10001}, {u"duration"_s, 5}}).value(u"ok"_s).toBool());
    QCOMPARE(SimProcess::code(m_sim.call(
                 u"applyresource"_s,
                 {{u"zone_id"_s, 301}, {u"type"_s, 1}, {u"scene_type"_s, 3}, {u"access_key"_s, kKey}}, m_token, 10001)),
             0);
    // The resource is not ready at once after the request, so its state is polled until it reaches
    // 6.
    QTRY_COMPARE(
        m_sim.call(u"getuserinfo"_s, {}, m_token, 10001).value(u"body"_s).toObject().value(u"res_state"_s).toInt(), 6);
    m_sim.call(u"queryresource"_s, {{u"zone_id"_s, 301}, {u"net_type"_s, 1}}, m_token, 10001);
    // Six minutes go past the end of the five-minute card, which makes the simulator end the
    // resource.
    m_sim.admin(u"advance"_s, {{u"minutes"_s, 6}});
    QTRY_VERIFY_WITH_TIMEOUT(!received.isEmpty(), 5000);
    const QJsonObject envelope = QJsonDocument::fromJson(received.last().first().toString().toUtf8()).object();
    QCOMPARE(envelope.value(u"header"_s).toObject().value(u"cmdid"_s).toInt(), 100001);
    // The message is text containing JSON and is compared character by character, so even an added
    // space would fail.
    QCOMPARE(envelope.value(u"message"_s).toString(), QStringLiteral("{\"type\":1}"));
    const QJsonObject user = m_sim.call(u"getuserinfo"_s, {}, m_token, 10001).value(u"body"_s).toObject();
    // The resource must be gone and the minutes used up, but not below zero.
    QCOMPARE(user.value(u"res_state"_s).toInt(), 0);
    QCOMPARE(user.value(u"duration"_s).toInt(), 0);
    // The newest cost comes first in the list, so this is the one for the resource that has just
    // ended.
    const QJsonObject cost = m_sim.call(u"costhistory"_s, {{u"offset"_s, 0}, {u"limit"_s, 10}}, m_token, 10001)
                                 .value(u"body"_s)
                                 .toObject()
                                 .value(u"cost_list"_s)
                                 .toArray()
                                 .first()
                                 .toObject();
    QCOMPARE(cost.value(u"cost_type"_s).toInt(), 2);
    // Five minutes are charged although six went by: the charge stops at what the card held.
    QCOMPARE(cost.value(u"value"_s).toInt(), 5);
}

// Opens two connections for the same user and machine, which must both stay open side by side
// until the drop closes them.
void TstSimChannels::dropClosesEveryPushConnection()
{
    QWebSocket a, b;
    QSignalSpy aClosed(&a, &QWebSocket::disconnected);
    QSignalSpy bClosed(&b, &QWebSocket::disconnected);
    a.open(pushUrl(u"uid=10001&machineid=machine-a&accessKey="_s + kKey));
    b.open(pushUrl(u"uid=10001&machineid=machine-a&accessKey="_s + kKey));
    QTRY_COMPARE(a.state(), QAbstractSocket::ConnectedState);
    QTRY_COMPARE(b.state(), QAbstractSocket::ConnectedState);
    // The exact count matters for the number dropped below. Waiting also lets connections from
    // earlier tests leave the list.
    QTRY_COMPARE(m_sim.adminGet(u"state"_s).value(u"push_connections"_s).toArray().size(), 2);
    QCOMPARE(m_sim.admin(u"push"_s, {{u"drop"_s, true}}).value(u"dropped"_s).toInt(), 2);
    QTRY_COMPARE(aClosed.size(), 1);
    QTRY_COMPARE(bClosed.size(), 1);
}

// One path for each of three servers. The star stands for the one that serves both the client API
// and the operator calls.
void TstSimChannels::refusalStopsOneServerForAWhile_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("API and operator") << u"*"_s;
    QTest::newRow("reports") << u"/report"_s;
    QTest::newRow("push channel") << u"/v1/korvi/clientws/ws"_s;
}

// The server that serves the path stops listening and closes what it has
// open; connections are refused until it listens again on the same port.
// The other servers go on.
void TstSimChannels::refusalStopsOneServerForAWhile()
{
    QFETCH(QString, path);
    QWebSocket ws;
    QSignalSpy wsClosed(&ws, &QWebSocket::disconnected);
    ws.open(pushUrl(u"uid=10001&machineid=machine-a&accessKey="_s + kKey));
    QTRY_COMPARE(ws.state(), QAbstractSocket::ConnectedState);
    // A small request to the report server that shows whether it accepts connections.
    const auto report = [this] { return m_sim.post(m_sim.reportsUrl(u"/report"_s), "{}"); };
    const auto userInfo = [this] { return m_sim.call(u"getuserinfo"_s, {}, m_token, 10001); };
    QCOMPARE(report().status, 200);
    QCOMPARE(SimProcess::code(userInfo()), 0); // the connection is kept for the next call
    // Counts how often the push server has started to listen, from the simulator's event log. It
    // needs the operator server, so it can't be asked while that one refuses.
    const auto listenings = [this] {
        int count = 0;
        for (const QJsonValue& event : m_sim.adminGet(u"events"_s).value(u"events"_s).toArray())
            count += event.toObject().value(u"kind"_s) == u"push_listening"_s ? 1 : 0;
        return count;
    };
    // Taken before the fault, so that a higher count later means the push server has listened
    // again.
    const int listeningsBefore = listenings();

    // With the star the server asked is the one that will stop, yet its answer must still arrive
    // before it does.
    const QJsonObject answer = m_sim.admin(u"fault"_s,
                                           {{u"path"_s, path}, {u"kind"_s, u"refuse"_s}, {u"seconds"_s, 2}});
    QCOMPARE(answer.value(u"refusing"_s).toObject().value(u"seconds"_s).toDouble(), 2.0);
    QElapsedTimer since;
    since.start();
    const bool api = path == u"*"_s;
    const bool push = path.startsWith(u"/v1/"_s);
    // Each of the next checks expects a refusal when its own server was chosen and normal service
    // otherwise.
    QCOMPARE(report().error, path == u"/report"_s ? QNetworkReply::ConnectionRefusedError : QNetworkReply::NoError);
    // Sent without a token, because just the network result counts here and not the code in the
    // answer.
    QCOMPARE(m_sim.post(m_sim.apiUrl(u"/v1/korvi/client/getuserinfo"_s), "{}").error,
             api ? QNetworkReply::ConnectionRefusedError : QNetworkReply::NoError);
    // The operator calls share the API server; when it refuses, the helper gives an empty object.
    QCOMPARE(m_sim.adminGet(u"config"_s).isEmpty(), api);
    if (push) {
        QTRY_COMPARE(wsClosed.size(), 1);
        QWebSocket refused;
        // An optional is needed because ConnectionRefusedError has the value 0, so a plain
        // variable set to zero would look like a refusal before any signal came.
        std::optional<QAbstractSocket::SocketError> failed;
        // QWebSocket::error is both a getter and a signal, and qOverload picks the signal.
        connect(&refused, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                [&failed](QAbstractSocket::SocketError error) { failed = error; });
        refused.open(pushUrl(u"uid=10001&machineid=machine-a&accessKey="_s + kKey));
        QTRY_VERIFY(failed.has_value());
        QCOMPARE(*failed, QAbstractSocket::ConnectionRefusedError);
    }

    // Back on the same port.
    const auto pushListens = [&] { return !push || listenings() > listeningsBefore; };
    // The operator call comes first, since the event count depends on it. The event count is
    // required just in the push row; in the others it passes at once.
    QTRY_VERIFY_WITH_TIMEOUT(!m_sim.adminGet(u"config"_s).isEmpty() && report().status == 200 && pushListens(), 10000);
    // Checked for the API row alone. The timer starts after the fault's answer has arrived, so a
    // little of the 2 seconds may be gone already, and 1900 ms allows for that.
    QVERIFY(since.elapsed() >= 1900 || !api);
    // The old token is still accepted, so the pause did not end the login.
    QCOMPARE(SimProcess::code(userInfo()), 0);
    QWebSocket again;
    again.open(pushUrl(u"uid=10001&machineid=machine-a&accessKey="_s + kKey));
    QTRY_COMPARE_WITH_TIMEOUT(again.state(), QAbstractSocket::ConnectedState, 10000);
    // The first connection was closed once if its own server paused, and otherwise stayed open
    // throughout.
    QCOMPARE(wsClosed.size(), push ? 1 : 0);
}

// The rows cover an echo that answers everything, one that answers once, one that stays silent,
// and two that refuse: one by its own behaviour and one because the zone is unknown.
void TstSimChannels::echoEndpoints_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("replies"); // to three messages
    QTest::addColumn<int>("minRttMs");
    QTest::addColumn<bool>("refused");
    QTest::newRow("echo with its delay") << "/echo/101/2" << 3 << 38 << false;
    QTest::newRow("answers only the first") << "/echo/202/1" << 1 << 0 << false;
    QTest::newRow("never answers") << "/echo/302/2" << 0 << 0 << false;
    QTest::newRow("refuses") << "/echo/302/3" << 0 << 0 << true;
    QTest::newRow("unknown zone") << "/echo/999/1" << 0 << 0 << true;
}

// Sends three messages and checks how many come back, and for echoes that answer, what the first
// one says and how long it took at least.
void TstSimChannels::echoEndpoints()
{
    QFETCH(QString, path);
    QFETCH(int, replies);
    QFETCH(bool, refused);
    QWebSocket ws;
    QSignalSpy received(&ws, &QWebSocket::textMessageReceived);
    QSignalSpy closed(&ws, &QWebSocket::disconnected);
    ws.open(
        QUrl(QStringLiteral("ws://127.0.0.1:%1%2?flow_id=101-Ab3dE6&X-Real_IP=127.0.0.1").arg(m_sim.echo()).arg(path)));
    // For a refusing echo the disconnect is all there is to see, so no messages are sent.
    if (refused) {
        QVERIFY(closed.wait(3000));
        return;
    }
    QTRY_COMPARE(ws.state(), QAbstractSocket::ConnectedState);
    QElapsedTimer t;
    // When the first reply came, taken as it arrives: any later look at the
    // clock would only add the test's own waiting.
    qint64 firstReplyMs = -1;
    connect(&ws, &QWebSocket::textMessageReceived, this, [&] {
        if (firstReplyMs < 0)
            firstReplyMs = t.elapsed();
    });
    // Started before the first send, so the measured time covers the full round trip.
    t.start();
    for (int i = 0; i < 3; ++i)
        ws.sendTextMessage(QStringLiteral("1"));
    if (replies > 0)
        QTRY_COMPARE(received.size(), replies);
    // Waits on after the expected replies so that any extra ones would be counted. For the silent
    // echo this is the time in which a reply would have to show up.
    QTest::qWait(250);
    QCOMPARE(received.size(), replies);
    if (replies > 0) {
        QCOMPARE(received.first().first().toString(), QStringLiteral("1"));
        QFETCH(int, minRttMs);
        QVERIFY2(firstReplyMs >= minRttMs, qPrintable(QString::number(firstReplyMs)));
    }
}

// Posts one event and one flow report and reads them back through the operator call. The event
// ends in a line break and has non-ASCII text, either of which would show if the sink tidied or
// recoded the body.
void TstSimChannels::reportsKeptExactly()
{
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_sim.reports());
    const QByteArray event = "{\"accessKey\":\"halvane-dev-access\",\"customParams\":\"登录成功\"}\r\n";
    const QByteArray flow = "{\"area_type\":0,\"event\":6610020,\"desc\":\"end flow\"}";
    QCOMPARE(m_sim.post(base + u"/report?name=halvane_client"_s, event).status, 200);
    QCOMPARE(m_sim.post(base + u"/flowreport?topic=0halvane_flow"_s, flow).status, 200);
    QCOMPARE(m_sim.get(base + u"/report"_s).status, 405);
    const QJsonObject got = m_sim.adminGet(u"reports"_s);
    // Earlier tests post reports too, so the one just sent is taken from the end of the list.
    const QJsonObject e = got.value(u"events"_s).toArray().last().toObject();
    QCOMPARE(e.value(u"body"_s).toString().toUtf8(), event);
    QCOMPARE(e.value(u"query"_s).toString(), QStringLiteral("name=halvane_client"));
    const QJsonObject f = got.value(u"flows"_s).toArray().last().toObject();
    // Flow bodies are listed as base64 and have to be decoded before the comparison; event bodies
    // are listed as text.
    QCOMPARE(QByteArray::fromBase64(f.value(u"body_base64"_s).toString().toLatin1()), flow);
    QCOMPARE(f.value(u"query"_s).toString(), QStringLiteral("topic=0halvane_flow"));
}

// The last row has the right key but no valid project in the path, so it expects 404 and not 401.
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
    // The right key is read from the running simulator's configuration.
    const QString key = rightKey ? m_sim.adminGet(u"config"_s).value(u"sentry_key"_s).toString()
                                 : QStringLiteral("0000");
    const QByteArray auth = "Sentry sentry_version=7, sentry_client=halvane/1.0, sentry_key=" + key.toUtf8();
    // The number before posting, because crash reports of earlier rows are still kept.
    const int before = int(m_sim.adminGet(u"reports"_s).value(u"crashes"_s).toArray().size());
    const QByteArray event = R"({"event_id":"fc6d8c0c43fc4630ad850ee518f1b9d0","message":"boom"})";
    const auto http = m_sim.post(QStringLiteral("http://127.0.0.1:%1%2").arg(m_sim.reports()).arg(path), event,
                                 {{"X-Sentry-Auth", auth}});
    QTEST(http.status, "status");
    const QJsonArray crashes = m_sim.adminGet(u"reports"_s).value(u"crashes"_s).toArray();
    // A refused report must leave no trace: the count grows by one for status 200 and stays the
    // same for 401 and 404.
    QCOMPARE(int(crashes.size()), before + (http.status == 200 ? 1 : 0));
    if (http.status == 200)
        QCOMPARE(crashes.last().toObject().value(u"body"_s).toString().toUtf8(), event);
}

// Follows an update from no offer to an offer, checks the archive against its hash, and then
// fetches parts of it with ranges and with a speed limit.
void TstSimChannels::updateOfferAndRangedDownload()
{
    // The same address is asked before and after the switch, so the operator's setting makes the
    // difference.
    const QString info = m_sim.apiUrl(u"/v1/apk-config-manager/upgrade/info?access_key="_s + kKey
                                      + u"&cur_version=1.0.0&phone=13800138000&platform=windows"_s);
    const auto off = m_sim.get(info);
    QCOMPARE(SimProcess::code(off.json), 0);
    // Without an update the answer still succeeds, with an empty data object in place of an error.
    QCOMPARE(off.json.value(u"data"_s).toObject(), QJsonObject());

    QVERIFY(m_sim.admin(u"update"_s, {{u"enabled"_s, true}, {u"version"_s, u"1.2.0"_s}, {u"force_upgrade"_s, true}})
                .value(u"ok"_s)
                .toBool());
    const QJsonObject data = m_sim.get(info).json.value(u"data"_s).toObject();
    QCOMPARE(data.value(u"version"_s).toString(), QStringLiteral("1.2.0"));
    QCOMPARE(data.value(u"force_upgrade"_s).toBool(), true);
    QCOMPARE(SimProcess::code(
                 m_sim
                     .get(m_sim.apiUrl(
                         u"/v1/apk-config-manager/upgrade/info?access_key=bad&cur_version=1&platform=windows"_s))
                     .json),
             3584405);

    const QString url = data.value(u"download_url"_s).toString();
    const auto whole = m_sim.get(url);
    QCOMPARE(whole.status, 200);
    // The hash is compared as lower-case hex text, which is what toHex() gives.
    QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(whole.body, QCryptographicHash::Sha256).toHex()),
             data.value(u"sha256"_s).toString());
    const auto head = m_sim.head(url);
    QCOMPARE(head.status, 200);
    // HEAD must announce the size of the full body, so a client can plan its ranges before
    // downloading.
    QCOMPARE(head.headers.value("content-length"), QByteArray::number(whole.body.size()));
    QCOMPARE(head.headers.value("accept-ranges"), QByteArray("bytes"));
    const auto tail = m_sim.get(url, {{"Range", "bytes=1000-"}});
    QCOMPARE(tail.status, 206);
    QCOMPARE(tail.body, whole.body.mid(1000));
    // The last position in the header is inclusive: a file of 5000 bytes would give bytes
    // 1000-4999/5000.
    QCOMPARE(tail.headers.value("content-range"),
             "bytes 1000-" + QByteArray::number(whole.body.size() - 1) + "/" + QByteArray::number(whole.body.size()));
    // Both ends of a range count, so 10-19 is ten bytes starting at offset 10.
    const auto middle = m_sim.get(url, {{"Range", "bytes=10-19"}});
    QCOMPARE(middle.status, 206);
    QCOMPARE(middle.body, whole.body.mid(10, 10));
    // Positions count from 0, so a range that starts at the size is already one past the last byte
    // and can't be served.
    QCOMPARE(m_sim.get(url, {{"Range", "bytes=" + QByteArray::number(whole.body.size()) + "-"}}).status, 416);

    // With a speed limit the same bytes arrive, just slower.
    QVERIFY(m_sim.admin(u"update"_s, {{u"rate"_s, 400000}}).value(u"ok"_s).toBool());
    QElapsedTimer t;
    t.start();
    // At a rate of 400000 bytes a second these 200000 bytes should take about 500 ms. The check
    // asks for 350, which leaves room for an uneven start.
    const auto slow = m_sim.get(url, {{"Range", "bytes=0-199999"}});
    QCOMPARE(slow.body, whole.body.left(200000));
    QVERIFY2(t.elapsed() >= 350, qPrintable(QString::number(t.elapsed())));
    // Takes back the limit and the offer, since no reset does it for tests that run later.
    m_sim.admin(u"update"_s, {{u"rate"_s, 0}, {u"enabled"_s, false}});
}

void TstSimChannels::servedPagesAndPictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("type");
    // A piece of the content that shows the right file was served and not just some page of that
    // type.
    QTest::addColumn<QByteArray>("contains");
    QTest::newRow("operator page") << "/sim/" << QByteArray("text/html") << QByteArray("/sim/operator.js");
    QTest::newRow("operator script") << "/sim/operator.js" << QByteArray("text/javascript") << QByteArray("/sim/state");
    QTest::newRow("operator style") << "/sim/operator.css" << QByteArray("text/css") << QByteArray("section");
    // The hex escape ends before the P, which is not a hex digit, so the bytes are the PNG
    // signature's first four.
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
    // Compares just the beginning, because a charset may follow the type in the header.
    QVERIFY(http.headers.value("content-type").startsWith(type));
    QFETCH(QByteArray, contains);
    QVERIFY(http.body.contains(contains));
}

QTEST_GUILESS_MAIN(TstSimChannels)
#include "tst_sim_channels.moc"
