/*
 * Drives the push channel against two loopback servers: one that records what its peers request
 * and say and can go down and come back, and one that stays mute after the handshake. start()
 * builds the test environment, logs a user in and opens the channel with short intervals; the
 * tests then watch the channel's state, the frames published on the event bus, the log and what
 * the server recorded. As the channel works through the event loop, outcomes are polled for, and
 * the absence of a reconnect is shown by waiting over several reconnect periods.
 */
#include "test_registry.h"

#include "net_test_env.h"

#include "core/state/event_bus.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/push/push_channel.h"
#include "net/push/push_event.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

// A push server on loopback that remembers its peers and what they said.
class PushServer : public QObject {
    Q_OBJECT
public:
    PushServer()
        : m_server(QStringLiteral("push"), QWebSocketServer::NonSecureMode)
    {
        connect(&m_server, &QWebSocketServer::newConnection, this, &PushServer::accept);
        listen(0);
    }
    bool listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }
    // The port is remembered at the first call, because a closed server reports 0 and the tests
    // need the old number to listen on it again. start() is given url(), so the value is taken
    // while the server is still listening; it is mutable as this method is const.
    quint16 port() const { return m_port ? m_port : (m_port = m_server.serverPort()); }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(port()); }

    // Closes every peer and stops listening, as a server going down does.
    void goDown()
    {
        // Listening stops first, so that no new connection gets in while the peers are dropped.
        // abort() ends each one without a closing handshake, as a lost server would.
        m_server.close();
        for (QWebSocket* peer : std::as_const(m_peers)) {
            if (peer)
                peer->abort();
        }
    }

    QList<QPointer<QWebSocket>> m_peers;
    QStringList requests;
    QStringList texts;
    QList<int> closeCodes;

private:
    void accept()
    {
        while (QWebSocket* peer = m_server.nextPendingConnection()) {
            peer->setParent(this);
            m_peers << peer;
            requests << peer->requestUrl().toString(QUrl::FullyEncoded);
            connect(peer, &QWebSocket::textMessageReceived, this, [this](const QString& t) { texts << t; });
            connect(peer, &QWebSocket::disconnected, this, [this, peer] { closeCodes << int(peer->closeCode()); });
        }
    }

    QWebSocketServer m_server;
    mutable quint16 m_port = 0;
};

// Completes the WebSocket handshake, then never answers anything (no pongs).
class MuteServer : public QObject {
    Q_OBJECT
public:
    MuteServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            ++connections;
            connect(socket, &QTcpSocket::readyRead, this, [socket] {
                const QByteArray request = socket->readAll();
                const qsizetype at = request.indexOf("Sec-WebSocket-Key:");
                // Only the opening request carries this header. Whatever the client sends after
                // it, pings included, is read and dropped here, which is what makes the server
                // mute.
                if (at < 0)
                    return;
                // The header name with its colon is 18 characters long, so the key is what lies
                // between at + 18 and the end of that line, trimmed of spaces.
                const QByteArray key = request.mid(at + 18, request.indexOf("\r\n", at) - at - 18).trimmed();
                // The WebSocket standard's answer to a key: Base64 of the SHA-1 of the key
                // followed by this fixed GUID. A client refuses the connection if it does not
                // match.
                const QByteArray accept = QCryptographicHash::hash(
                                              QByteArray(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"),
                                              QCryptographicHash::Sha1)
                                              .toBase64();
                socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Accept: "
                              + accept + "\r\n\r\n");
            });
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort()); }
    int connections = 0;

private:
    QTcpServer m_server;
};

class PushChannelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PushServer> m_server;
    std::unique_ptr<NetTestEnv> m_env;
    std::unique_ptr<PushChannel> m_channel;
    QStringList m_published;

    // Everything the connection address is made of has to be in place before init(): the machine
    // id, the logged-in user and the config with its access key. The intervals are set before it
    // too, so that they hold from the first connection on. The default reconnect period of 300 ms
    // is what the one-second waits in the tests are measured against.
    void start(const QString& wsUrl, int pingMs = 5'000, int reconnectMs = 300)
    {
        m_env = std::make_unique<NetTestEnv>(NetTestEnv::Urls{QStringLiteral("http://127.0.0.1:9"), wsUrl, {}, {}});
        // After the world: a new world starts with no handlers on the bus.
        EventBus::instance().subscribe(QStringLiteral("pushChannelTest"),
                                       [this](const QString& topic, const QVariant& data) {
                                           if (topic == QLatin1String("WsMsg"))
                                               m_published << data.value<PushEvent>().raw;
                                       });
        PreferenceStore::instance().setValue(PrefKey::machine_id, QStringLiteral("M-1"));
        m_env->logIn(123, QStringLiteral("tok"));
        m_channel = std::make_unique<PushChannel>();
        m_channel->useConfig(&m_env->config());
        m_channel->setIntervals(pingMs, reconnectMs);
        m_channel->init(123);
    }

private Q_SLOTS:
    void init()
    {
        m_published.clear();
        m_server = std::make_unique<PushServer>();
    }

    void cleanup()
    {
        // The bus outlives this test object: leave no handler pointing at it.
        EventBus::instance().subscribe(QStringLiteral("pushChannelTest"), [](const QString&, const QVariant&) {});
        // The channel goes first: it must not outlive the config inside m_env, and with the server
        // closed before it, it could see a drop and begin to reconnect.
        m_channel.reset();
        m_server.reset();
        m_env.reset();
    }

    void connectionAddress_data()
    {
        QTest::addColumn<QString>("machineId");
        QTest::addColumn<QString>("accessKey");
        QTest::addColumn<QString>("query");
        QTest::newRow("plain values") << "M"
                                      << "K"
                                      << "uid=123&machineid=M&accessKey=K";
        QTest::newRow("no machine id") << ""
                                       << "K"
                                       << "uid=123&machineid=&accessKey=K";
        // Unencoded, the & would end machineid early and start another parameter; the = in the key
        // is escaped as well.
        QTest::newRow("values are encoded") << "a&b c"
                                            << "k=1"
                                            << "uid=123&machineid=a%26b%20c&accessKey=k%3D1";
    }

    void connectionAddress()
    {
        QFETCH(QString, machineId);
        QFETCH(QString, accessKey);
        QFETCH(QString, query);
        QCOMPARE(PushChannel::connectionAddress(QStringLiteral("ws://h:1"), 123, machineId, accessKey),
                 QStringLiteral("ws://h:1/v1/korvi/clientws/ws?") + query);
    }

    // Ready: one greeting, every frame published as "WsMsg" in order (also a
    // frame that is not JSON); a second init only logs.
    void greetingFramesAndSecondInit()
    {
        start(m_server->url());
        QTRY_VERIFY(m_channel->isConnectOk());
        QCOMPARE(m_server->requests,
                 QStringList{m_server->url()
                             + QStringLiteral("/v1/korvi/clientws/ws?uid=123&machineid=M-1&accessKey=test-access")});
        QTRY_COMPARE(m_server->texts, QStringList{QStringLiteral("【WebSocket】connected!------->")});

        // The message field is itself JSON inside a string. The comparison below is with the raw
        // frame, so its escapes must come through untouched.
        const QString shutdown = QStringLiteral("{\"header\":{\"cmdid\":100001},\"message\":\"{\\\"type\\\":1}\"}");
        m_server->m_peers.first()->sendTextMessage(shutdown);
        m_server->m_peers.first()->sendTextMessage(QStringLiteral("not json"));
        QTRY_COMPARE(m_published, (QStringList{shutdown, QStringLiteral("not json")}));

        m_channel->init(123);
        QTest::qWait(100);
        QCOMPARE(m_server->requests.size(), 1);
        const QString log = m_env->logText();
        QVERIFY(log.contains(QStringLiteral("【WebSocket】 READY >>> URI: ") + m_channel->uri()));
        QVERIFY(log.contains(QStringLiteral("【WebSocket】 msg: not json")));
        QVERIFY(log.contains(QStringLiteral("【WebSocket】 isConnectOk = true, return >>> ") + m_channel->uri()));
    }

    // The server goes away while the user is logged in: attempts every
    // reconnect period fail until it is back, then the next one succeeds and
    // the timer stops.
    void reconnectsAfterServerDrop()
    {
        start(m_server->url());
        QTRY_VERIFY(m_channel->isConnectOk());
        // The channel keeps the address it was started with, so the server has to come back on
        // this same port to be found.
        const quint16 port = m_server->port();
        m_server->goDown();
        QTRY_VERIFY(!m_channel->isConnectOk());
        QVERIFY(m_channel->reconnectPending());
        const QString attempt = QStringLiteral("【WebSocket】 尝试重新连接 ---->");
        QTRY_VERIFY_WITH_TIMEOUT(m_env->logText().count(attempt) >= 2, 10'000); // failed while the server is down

        QVERIFY(m_server->listen(port));
        QTRY_VERIFY_WITH_TIMEOUT(m_channel->isConnectOk(), 10'000);
        // Connected, the attempts stop: none follows over several periods.
        QVERIFY(!m_channel->reconnectPending());
        // The count is taken once the channel is connected; the second that follows spans three
        // periods of 300 ms, so a timer still running would add to it.
        const qsizetype attemptsWhenBack = m_env->logText().count(attempt);
        QTest::qWait(1'000);
        QCOMPARE(m_env->logText().count(attempt), attemptsWhenBack);
        QVERIFY(m_channel->isConnectOk());
        // An attempt replaced by the next tick may also have reached the server.
        QVERIFY(m_server->requests.size() >= 2);
        QVERIFY(m_env->logText().contains(QStringLiteral("【WebSocket】 onDone ----> uid: 123 ")));
    }

    // While the server stays away every attempt writes its "connect err"
    // line, but only the first of the outage goes out as an event report.
    void aFailingReconnectIsReportedOnce()
    {
        start(m_server->url());
        QTRY_VERIFY(m_channel->isConnectOk());
        m_server->goDown();
        const QString line = QStringLiteral("【WebSocket】 connect err ---->: ");
        // Three lines mean at least three failed attempts, enough to tell one report per outage
        // from one per attempt.
        QTRY_VERIFY_WITH_TIMEOUT(m_env->logText().count(line) >= 3, 10'000);
        qsizetype reported = 0;
        for (const QString& report : std::as_const(m_env->sink.reports))
            reported += report.startsWith(line) ? 1 : 0;
        QCOMPARE(reported, 1);
    }

    void noReconnectAfterLogout_data()
    {
        QTest::addColumn<bool>("closedByClient");
        QTest::newRow("logout closes, clears and cancels") << true;
        QTest::newRow("server drops after the user id is removed") << false;
    }

    void noReconnectAfterLogout()
    {
        QFETCH(bool, closedByClient);
        start(m_server->url());
        QTRY_VERIFY(m_channel->isConnectOk());
        // The user id is removed before the connection ends in both rows. In the second row
        // nothing is cancelled by hand, so the channel itself has to see that nobody is logged in;
        // its log line then shows uid 0.
        m_env->logOut();
        if (closedByClient) {
            m_channel->close();
            m_channel->clear();
            m_channel->cancelReconnect();
            // 1001 is the standard's "going away" code, and the single entry shows that the client
            // closed just once.
            QTRY_COMPARE(m_server->closeCodes, QList<int>{1001});
        } else {
            m_server->m_peers.first()->close();
            QTRY_VERIFY(m_env->logText().contains(QStringLiteral("【WebSocket】 onDone ----> uid: 0 ")));
        }
        QTest::qWait(1'000);
        QVERIFY(!m_channel->isConnectOk());
        QVERIFY(!m_channel->reconnectPending());
        QCOMPARE(m_server->requests.size(), 1);
    }

    // A reconnect waiting for a server that is down is cancelled at logout.
    void logoutCancelsPendingReconnect()
    {
        start(m_server->url());
        QTRY_VERIFY(m_channel->isConnectOk());
        const quint16 port = m_server->port();
        m_server->goDown();
        QTRY_VERIFY(m_channel->reconnectPending());
        m_env->logOut();
        m_channel->close();
        m_channel->clear();
        m_channel->cancelReconnect();
        // The server is brought back on the old port so that an attempt left running would get
        // through and be counted as a second request.
        QVERIFY(m_server->listen(port));
        QTest::qWait(1'000);
        QCOMPARE(m_server->requests.size(), 1);
    }

    // A peer that stops answering pings is dropped and, while logged in, the
    // reconnect starts.
    void deadConnectionIsDetected()
    {
        MuteServer mute;
        // Pings every 150 ms bring the missing pong to light quickly. The reconnect period of 60
        // seconds is far longer than the 10 seconds waited below, so no attempt can restore the
        // connection before the checks, and the reconnect is still pending when it is looked at.
        start(mute.url(), 150, 60'000);
        QTRY_VERIFY(m_channel->isConnectOk());
        QTRY_VERIFY_WITH_TIMEOUT(!m_channel->isConnectOk(), 10'000);
        QVERIFY(m_channel->reconnectPending());
        QVERIFY(m_env->logText().contains(QStringLiteral("【WebSocket】 no pong")));
    }
};

HALVANE_TEST(PushChannelTest);
#include "tst_push_channel.moc"
