#include "test_registry.h"

#include "net_test_env.h"
#include "sim_process.h"

#include "net/api/api_login.h"
#include "net/push/push_channel.h"
#include "net/request/request_layer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shortened from the product's 10 s so that an outage of three periods
// (30 s there) takes a few seconds here; the ratio is what the rows test.
constexpr int reconnectMs = 2000;
constexpr int outageMs = 3 * reconnectMs;

const QString attemptLine = u"【WebSocket】 尝试重新连接 ---->"_s;
const QString failedLine = u"【WebSocket】 connect err ---->: "_s;

} // namespace

// The push channel against korvi-sim's push server when the connection is
// dropped or the server is down for a while: it comes back on the first
// reconnect attempt after the server does, and never after a logout.
class PushOutageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<NetTestEnv> m_env;
    std::unique_ptr<PushChannel> m_channel;

    void logIn(qint64 uid)
    {
        const QJsonObject qr = QCoro::waitFor(api::getwxqrcodeForLogin());
        m_sim->admin(u"scan"_s, QJsonObject{{u"code"_s, qr.value(u"ticket"_s)}, {u"uid"_s, uid}});
        const QJsonObject login = QCoro::waitFor(api::checkwxqrcodeinfo());
        m_env->logIn(login.value(u"uid"_s).toInteger(), login.value(u"token"_s).toString());
    }

    qsizetype logCount(const QString& line) const { return m_env->logText().count(line); }

    // Events of one kind the simulator recorded.
    int simEvents(const QString& kind) const
    {
        int count = 0;
        for (const QJsonValue& event : m_sim->adminGet(u"events"_s).value(u"events"_s).toArray())
            count += event.toObject().value(u"kind"_s).toString() == kind ? 1 : 0;
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!SimProcess::available())
            QSKIP("korvi-sim is not built");
        m_sim = std::make_unique<SimProcess>();
        QVERIFY(m_sim->start({u"--access-key"_s, QLatin1String(NetTestEnv::accessKey), u"--quiet"_s}));
    }

    void init()
    {
        QVERIFY(!m_sim->admin(u"reset"_s, QJsonObject{}).isEmpty());
        m_env = std::make_unique<NetTestEnv>(NetTestEnv::Urls{m_sim->apiUrl(), m_sim->pushUrl(), QString(), QString()});
        RequestLayer::shared().useConfig(&m_env->config());
        logIn(10001);
        m_channel = std::make_unique<PushChannel>();
        m_channel->useConfig(&m_env->config());
        m_channel->setIntervals(PushChannel::defaultPingIntervalMs, reconnectMs);
        m_channel->init(10001);
        QTRY_VERIFY_WITH_TIMEOUT(m_channel->isConnectOk(), 10000);
    }

    void cleanup()
    {
        m_channel.reset();
        RequestLayer::shared().useConfig(nullptr);
        m_env.reset();
    }

    void cleanupTestCase() { m_sim.reset(); }

    void outage_data()
    {
        QTest::addColumn<QJsonObject>("fault"); // empty: the connections are only dropped
        QTest::addColumn<bool>("logoutDuringOutage");
        const QJsonObject down{
            {u"path"_s, u"/v1/korvi/clientws/ws"_s}, {u"kind"_s, u"refuse"_s}, {u"seconds"_s, outageMs / 1000.0}};
        QTest::newRow("dropped") << QJsonObject{} << false;
        QTest::newRow("server down for three periods") << down << false;
        QTest::newRow("logout while the server is down") << down << true;
    }

    void outage()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(bool, logoutDuringOutage);
        const int connectsBefore = simEvents(u"push_connected"_s);
        if (fault.isEmpty())
            QVERIFY(m_sim->admin(u"push"_s, {{u"drop"_s, true}}).value(u"ok"_s).toBool());
        else
            QVERIFY(m_sim->admin(u"fault"_s, fault).value(u"refusing"_s).isObject());
        QTRY_VERIFY_WITH_TIMEOUT(!m_channel->isConnectOk(), 10000);
        QVERIFY(m_channel->reconnectPending());

        if (!fault.isEmpty()) {
            // The attempts while it is down fail, and the timer keeps trying.
            QTRY_VERIFY_WITH_TIMEOUT(logCount(failedLine) >= 2, 4 * outageMs);
            QVERIFY(m_channel->reconnectPending());
        }
        if (logoutDuringOutage) {
            // As the root controller logs out.
            m_env->logOut();
            m_channel->close();
            m_channel->clear();
            m_channel->cancelReconnect();
        }
        if (!fault.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(simEvents(u"push_listening"_s) == 1, 4 * outageMs);
        // Attempts begun before the server was back may fail; the first one
        // after it must not.
        const qsizetype attemptsWhenBack = logCount(attemptLine);

        if (logoutDuringOutage) {
            QTest::qWait(2 * reconnectMs);
            QVERIFY(!m_channel->reconnectPending());
            QVERIFY(!m_channel->isConnectOk());
            QCOMPARE(logCount(attemptLine), attemptsWhenBack);
            QCOMPARE(simEvents(u"push_connected"_s), connectsBefore);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_channel->isConnectOk(), 4 * outageMs);
        QVERIFY2(logCount(attemptLine) - attemptsWhenBack <= 1, qPrintable(m_env->logText()));
        QVERIFY(!m_channel->reconnectPending());
        QTRY_COMPARE_WITH_TIMEOUT(simEvents(u"push_connected"_s), connectsBefore + 1, 10000);
    }
};

HALVANE_TEST(PushOutageTest);
#include "tst_push_outage.moc"
