#include "bus_recorder.h"
#include "client_world.h"
#include "log_capture.h"
#include "program_folder.h"
#include "raw_stream_client.h"
#include "test_registry.h"

#include "core/codes/fm_code.h"
#include "core/log/crash_report.h"
#include "core/log/crash_report_sink.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "stream/dll_message.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

namespace {

// Sent after the text under test: once it is published, everything sent
// before it has been handled.
const QByteArray marker = QByteArrayLiteral("{\"code\":77}");

quint16 bridgePort()
{
    return quint16(DllMessage::instance().listenPort().value_or(0));
}

QList<int> codesBeforeMarker(const BusRecorder& bus)
{
    QList<int> codes;
    for (const BusRecorder::Event& event : bus.events()) {
        if (event.code == 77)
            break;
        codes << event.code;
    }
    return codes;
}

// Stands in for the crash-report client that start-up installs.
class CrashRecorder : public CrashReportSink {
public:
    CrashRecorder() { CrashReport::setSink(this); }
    ~CrashRecorder() override { CrashReport::setSink(nullptr); }
    void captureMessage(const QString& message, const QString& level) override
    {
        captured << level + QLatin1Char(' ') + message;
    }
    QStringList captured;
};

} // namespace

class DllMessageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(enterProgramFolder(&error), qPrintable(error));
        // A port of its own: 26660 may be in use by a client running beside the tests.
        DllMessage::instance().setServerPort(0);
        DllMessage::instance().init();
        QVERIFY(DllMessage::instance().serverHandle() != 0);
    }

    // A test that left a heartbeat behind lets its closed code pass first.
    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!DllMessage::instance().watchdogActive(), 7000);
        // The library takes one client at a time and sees a close on its own
        // thread: give it a moment before the next test connects.
        QTest::qWait(500);
    }

    void initStoresPortAndHandle()
    {
        const FmPortCache cache = DllMessage::getFMPortFromCache();
        QVERIFY(cache.fmListenPort > 0);
        QCOMPARE(cache.fmListenPort, bridgePort());
        QCOMPARE(cache.fMServerhandle, DllMessage::instance().serverHandle());
    }

    // Also crash-reported, through the sink start-up installs (the bridge
    // does not know the crash-report client).
    void emptyPortCacheFallsBack()
    {
        const QString port = getDataFromCache(PrefKey::fmListenPort);
        PreferenceStore::instance().remove(PrefKey::fmListenPort);
        LogCapture log;
        CrashRecorder crashes;
        const FmPortCache cache = DllMessage::getFMPortFromCache();
        saveDataFromCache(PrefKey::fmListenPort, port);
        QCOMPARE(cache.fmListenPort, 26600);
        QCOMPARE(cache.fMServerhandle, 0);
        QVERIFY(log.contains(QStringLiteral("getfmGetListenPort ")));
        const QString reported = QStringLiteral(
            "FM getfmGetListenPort err 错误信息: fmListenPort is missing or not a number");
        QCOMPARE(crashes.captured, QStringList{QStringLiteral("error ") + reported});
    }

    void messages_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("published");
        QTest::addColumn<bool>("echoed");
        QTest::addColumn<QString>("logged");
        QTest::newRow("heartbeat") << QByteArrayLiteral("{\"code\":10001, \"seq\":7}") << QList<int>{FMCODE::heartbeat}
                                   << true << QString();
        QTest::newRow("first frame") << QByteArrayLiteral("{\"code\":10002}") << QList<int>{FMCODE::firstFrame} << false
                                     << QStringLiteral("FM message {\"code\":10002}");
        QTest::newRow("any other code") << QByteArrayLiteral("{\"code\":10006,\"mac\":\"x\"}")
                                        << QList<int>{FMCODE::sendMacParams} << false << QStringLiteral("FM message ");
        QTest::newRow("no code") << QByteArrayLiteral("{\"hello\":1}") << QList<int>{0} << false
                                 << QStringLiteral("FM message {\"hello\":1}");
        QTest::newRow("not JSON") << QByteArrayLiteral("hello") << QList<int>{} << false
                                  << QStringLiteral("onRecvFmMsg ");
        QTest::newRow("not an object") << QByteArrayLiteral("[10001]") << QList<int>{} << false
                                       << QStringLiteral("onRecvFmMsg ");
        QTest::newRow("UTF-8") << QByteArrayLiteral("{\"code\":10003,\"msg\":\"\xe9\x80\x80\xe5\x87\xba\"}")
                               << QList<int>{FMCODE::quitProcess} << false
                               << QStringLiteral("FM message {\"code\":10003,\"msg\":\"退出\"}");
    }
    void messages()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, published);
        QFETCH(bool, echoed);
        QFETCH(QString, logged);
        BusRecorder bus;
        LogCapture log;
        RawStreamClient client;
        QVERIFY(client.connectTo(bridgePort()));
        client.send(text);
        client.send(marker);
        QVERIFY(bus.waitFor(77, 1, 3000));
        QCOMPARE(codesBeforeMarker(bus), published);
        if (echoed) {
            // The echo is the received text, byte for byte.
            QVERIFY(client.waitForTexts(1, 3000));
            QCOMPARE(client.received, QList<QByteArray>{text});
        } else {
            QTest::qWait(100);
            QVERIFY(client.received.isEmpty());
        }
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(logged));
        // The library takes one client at a time: let it see this one go
        // before the next row connects.
        client.close();
        QTRY_VERIFY(log.contains(QStringLiteral("FM onDisconnected")));
    }

    void connectionsAreReported()
    {
        LogCapture log;
        RawStreamClient client;
        QVERIFY(client.connectTo(bridgePort()));
        QTRY_VERIFY(log.contains(QStringLiteral("FM onConnected and Clear DelayTimer 10004")));
        client.close();
        QTRY_VERIFY(log.contains(QStringLiteral("FM onDisconnected")));
    }

    // Heartbeats, then silence on an open connection: one closed code,
    // five seconds after the last heartbeat.
    void closedFiveSecondsAfterTheLastHeartbeat()
    {
        BusRecorder bus;
        RawStreamClient client;
        QVERIFY(client.connectTo(bridgePort()));
        for (int i = 1; i <= 3; ++i) {
            client.send(QByteArrayLiteral("{\"code\":10001,\"seq\":") + QByteArray::number(i) + '}');
            QVERIFY(bus.waitFor(FMCODE::heartbeat, i, 3000));
            QTest::qWait(300);
        }
        QVERIFY(bus.waitFor(FMCODE::closeApp, 1, 20000));
        // Never early; how late a loaded machine lets the timer fire is not asserted.
        const qint64 sinceLast = bus.timesOf(FMCODE::closeApp).first() - bus.timesOf(FMCODE::heartbeat).last();
        QVERIFY2(sinceLast >= 4950, qPrintable(QString::number(sinceLast)));
        QCOMPARE(client.received.size(), 3);
        QTest::qWait(500);
        QCOMPARE(bus.count(FMCODE::closeApp), 1);
        QCOMPARE(bus.count(FMCODE::heartbeat), 3);
        client.close();
    }

    void reconnectCancelsTheWatchdog()
    {
        BusRecorder bus;
        {
            RawStreamClient first;
            QVERIFY(first.connectTo(bridgePort()));
            first.send(QByteArrayLiteral("{\"code\":10001}"));
            QVERIFY(bus.waitFor(FMCODE::heartbeat, 1, 3000));
            first.close();
        }
        QTest::qWait(1000);
        RawStreamClient second;
        QVERIFY(second.connectTo(bridgePort()));
        QTRY_VERIFY(!DllMessage::instance().watchdogActive());
        QVERIFY(!bus.waitFor(FMCODE::closeApp, 1, 5000));
        second.close();
    }

    // A server created by a later attempt stores its own port.
    void laterRetryStoresThePortOfTheServerThatExists()
    {
        DllMessage& bridge = DllMessage::instance();
        bridge.fmDestroyServer();
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::LocalHost, 0));
        const quint16 port = blocker.serverPort();
        bridge.setServerPort(port);
        LogCapture log;
        bridge.init();
        QCOMPARE(bridge.serverHandle(), 0);
        QTimer::singleShot(1000, &blocker, [&blocker] { blocker.close(); });
        QTRY_VERIFY_WITH_TIMEOUT(bridge.serverHandle() != 0, 5000);
        QCOMPARE(bridge.listenPort().value_or(0), port);
        const FmPortCache cache = DllMessage::getFMPortFromCache();
        QCOMPARE(cache.fmListenPort, port);
        QCOMPARE(cache.fMServerhandle, bridge.serverHandle());
        QCOMPARE(bridge.retryCount(), 0);
        restoreServer();
    }

    // A port that stays taken: attempts at 0, 3, 6 and 9 seconds, then one on
    // a port the system chooses, whose port is stored; then none. Until a
    // server exists no port is stored, only 0.
    void retriesThreeTimesThenTakesAPortTheSystemChooses()
    {
        DllMessage& bridge = DllMessage::instance();
        bridge.fmDestroyServer();
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::LocalHost, 0));
        bridge.setServerPort(blocker.serverPort());
        LogCapture log;
        bridge.init();
        QCOMPARE(bridge.serverHandle(), 0);
        QVERIFY(!bridge.listenPort());
        QCOMPARE(getDataFromCache(PrefKey::fmListenPort), QStringLiteral("0"));
        QCOMPARE(getDataFromCache(PrefKey::fMServerhandle), QStringLiteral("0"));

        QTRY_VERIFY_WITH_TIMEOUT(bridge.serverHandle() != 0, 30000);
        QCOMPARE(bridge.retryCount(), 0);
        const QList<LogCapture::Line> attempts = log.matching(QStringLiteral("FM Serverhandle :"));
        QCOMPARE(attempts.size(), 5);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(attempts.at(i).text, QStringLiteral("FM Serverhandle :0"));
        // Each retry waits its interval; how much later a loaded machine
        // lets it run is not asserted.
        for (int i = 1; i < 4; ++i) {
            const qint64 gap = attempts.at(i).ms - attempts.at(i - 1).ms;
            QVERIFY2(gap >= DllMessage::retryIntervalMs - 50, qPrintable(QString::number(gap)));
        }
        QCOMPARE(attempts.at(4).text, QStringLiteral("FM Serverhandle :") + QString::number(bridge.serverHandle()));
        QCOMPARE(log.matching(QStringLiteral("FM CreateServer fail try on 0")).size(), 3);

        const qint64 port = bridge.listenPort().value_or(0);
        QVERIFY(port > 0);
        QVERIFY(port != blocker.serverPort());
        const FmPortCache cache = DllMessage::getFMPortFromCache();
        QCOMPARE(cache.fmListenPort, port);
        QCOMPARE(cache.fMServerhandle, bridge.serverHandle());
        QVERIFY(bridge.isLivingServer(cache));

        // It serves: a heartbeat comes back.
        BusRecorder bus;
        RawStreamClient client;
        QVERIFY(client.connectTo(quint16(port)));
        client.send(QByteArrayLiteral("{\"code\":10001}"));
        QVERIFY(bus.waitFor(FMCODE::heartbeat, 1, 3000));
        QVERIFY(client.waitForTexts(1, 3000));
        client.close();

        QTest::qWait(3500);
        QCOMPARE(log.matching(QStringLiteral("FM Serverhandle :")).size(), 5);
        restoreServer();
    }

private:
    void restoreServer()
    {
        DllMessage::instance().fmDestroyServer();
        DllMessage::instance().setServerPort(0);
        DllMessage::instance().init();
        QVERIFY(DllMessage::instance().serverHandle() != 0);
    }

    ClientWorld m_world;
};

HALVANE_TEST(DllMessageTest);
#include "tst_dll_message.moc"
