/*
 * Follows a start_flow answer to a running streaming client and on to its end. Some tests stop at
 * the command line: streamConfigStep decodes the answer, buildFlowOptions merges it with the
 * configuration and getShellParams joins the text. Others call launchFlow, which takes the bit
 * rate from GlobalNotify and depends on the port and handle stored for the message bridge, and
 * then watch the bus, the log and the process list. The bridge is shared by the whole process, so
 * a test that disturbs it has to leave a working server behind.
 */
#include "bus_recorder.h"
#include "child_process_killer.h"
#include "client_world.h"
#include "core/codes/fm_code.h"
#include "core/config/client_config.h"
#include "core/flow/launch_texts.h"
#include "core/state/global_notify.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "log_capture.h"
#include "program_folder.h"
#include "report_recorder.h"
#include "stream/dll_message.h"
#include "stream/flow_launcher.h"
#include "stream/stream_options.h"
#include "streaming_client_lock.h"
#include "streaming_clients.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// These values are the fallback when an answer's stream_config leaves a field out: net_type 1,
// yuv444 0, bwe 0, adaptiveFEC 1 and rsfec 0 reappear at the end of the expected command lines.
const QByteArray clientConfigJson = R"({"server_url":"http://127.0.0.1:9","access_key":"k","client_key":"",
  "net_type":1,"bit_rate":[],"ws_url":"ws://127.0.0.1:9","yuv444":0,"report_url":"","report_name":"",
  "report_flow_url":"","reportflow_name":"","updater_version":"1.0.0","bwe":0,"adaptiveFEC":1,"rsfec":0})";

// The quotes are escaped because the service sends port_info as JSON text inside a JSON string.
// answer() pastes this between plain quotes; the outer parse takes the backslashes away and leaves
// a text that has to be parsed once more.
const QByteArray portInfo = R"({\"launch_url\":\"http://127.0.0.1:9/d/F-77\",\"http_port\":30040,\"https_port\":30041,)"
                            R"(\"audio_port\":30042,\"video_port\":30043,\"mic_port\":30044,\"rtsp_port\":30045,)"
                            R"(\"control_port\":30046,\"toolbar_port\":30047,\"disk_port\":30048})";

// A start_flow answer as the service sends it; `streamConfig` and `ports`
// are the JSON texts of those fields (null leaves the field out).
QJsonObject answer(const char* streamConfig, const QByteArray& ports, bool withIp = true)
{
    // The object is built as text and closed only at the end, so optional fields can be added with
    // a leading comma. Callers must pass fragments that are already escaped, since an unescaped
    // quote would break the outer JSON and give an empty object.
    QByteArray json = "{\"flow_id\":\"F-77\",\"cert\":\"sim-cert-F-77\"";
    if (withIp)
        json += ",\"resource_ipv4_address\":\"127.0.0.1\"";
    if (streamConfig)
        json += ",\"stream_config\":\"" + QByteArray(streamConfig) + "\"";
    // Only a null QByteArray leaves the field out. The text "null" is not null in this sense: it
    // is sent as a string of four characters, and one data row depends on that difference.
    if (!ports.isNull())
        json += ",\"port_info\":\"" + ports + "\"";
    return QJsonDocument::fromJson(json + "}").object();
}

QCoro::Task<RegCommandResult> noRegistry(QStringList)
{
    // Ends without waiting for anything, so reading the configuration starts no registry command.
    co_return RegCommandResult{0, QString()};
}

// What the launcher tells the user, gathered for the test.
LaunchNotice noticesInto(QStringList* notices)
{
    // The lambda keeps the bare pointer, so the list must outlive the launch that may still call
    // it. The tests declare the list before the task, which makes the task go first when the scope
    // ends.
    return [notices](const QString& message) { *notices << message; };
}

int uiPortArgument(const QStringList& arguments)
{
    // A missing -uiPort gives 0 and not an error: indexOf returns -1, the lookup lands on argument
    // 0, and its option name doesn't convert to a number. A comparison with a real port then
    // fails.
    return arguments.value(arguments.indexOf(QStringLiteral("-uiPort")) + 1).toInt();
}

// Ways in which the stored port and handle stop pointing at a running server of this process;
// launchWithoutServerIsRefused sets up one per row.
enum class ServerState { PortZero, NothingStored, PutAway, OtherHandle };

} // namespace

// QTest keeps the data column in a QVariant, which needs the type declared. The macro specialises
// a template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ServerState)

class FlowLauncherTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(enterProgramFolder(&error), qPrintable(error));
        QVERIFY(m_dir.isValid());
        QFile file(m_dir.filePath(QStringLiteral("config.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(clientConfigJson);
        file.close();
        // The file is closed before this point, so its content is on disk when the configuration
        // reads it.
        m_config.emplace(file.fileName(), &noRegistry);
        const std::optional<ConfigInfo> info = QCoro::waitFor(m_config->getConfigInfo());
        QVERIFY2(info.has_value(), qPrintable(m_config->lastError()));
        // A copy for commandLine, which builds its inputs by hand and doesn't go through
        // launchFlow.
        m_info = *info;
        // A server of our own whose port is in this preference file.
        DllMessage::instance().fmDestroyServer();
        ensureBridge();
    }

    // Kills here reach only this process's own streaming clients; the lock
    // keeps another run's kill by name away from them while they run.
    void init()
    {
        m_clientsLock.emplace(StreamingClientLock::Mode::Shared, 180000);
        QVERIFY2(m_clientsLock->isLocked(), "another test run kept the streaming clients' lock");
    }
    void cleanup()
    {
        // Order counts here: kill, wait until the children are gone, then release the lock. The
        // kill only sends a signal, so the process list has to be polled, and a lock released
        // earlier would leave live clients without its protection.
        QCoro::waitFor(ChildProcessKiller::killOwnStreamingClients());
        QTRY_VERIFY(ChildProcessKiller::childrenNamed(QStringLiteral("Fennimar.exe")).isEmpty());
        m_clientsLock.reset();
    }

    // An empty expected text marks a row in which buildFlowOptions has to refuse; the other rows
    // give the whole command line.
    void commandLine_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("bitRate");
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral("./Fennimar-SDK/Fennimar -ip 127.0.0.1 ");
        const QString ports = QStringLiteral(
            "-url http://127.0.0.1:9/d/F-77 -flowid F-77 -httpPort 30040 -httpsPort 30041 -audioPort 30042 "
            "-videoPort 30043 -micPort 30044 -rtspPort 30045 -controlPort 30046 -toolbarPort 30047 -udiskPort 30048 ");
        const QString middle = QStringLiteral(
            "-cert sim-cert-F-77 -uiPort 40123 -bitrate 4500000 -bitrateLevel 2 -parentID 4242 ");
        // The answer's bwe 1 and net_type 2 beat the configuration's 0 and 1, while yuv444,
        // adaptiveFEC and rsfec fall back. The bit rate "4500000-2" is split at the dash into
        // -bitrate 4500000 and -bitrateLevel 2.
        QTest::newRow("full answer, stream config wins")
            << answer(R"({\"bwe\":1,\"net_type\":2})", portInfo) << QStringLiteral("4500000-2")
            << head + ports + middle + QStringLiteral("-netType 2 -yuv444 0 -bwe 1 -adaptiveFEC 1 -rsfec 0");
        // Both an empty string and a JSON null count as not set, so bwe and yuv444 come from the
        // configuration.
        QTest::newRow("empty override falls back")
            << answer(R"({\"bwe\":\"\",\"yuv444\":null})", portInfo) << QStringLiteral("4500000-2")
            << head + ports + middle + QStringLiteral("-netType 1 -yuv444 0 -bwe 0 -adaptiveFEC 1 -rsfec 0");
        // Missing values leave their options in place. The double spaces are an option name
        // followed by an empty value, and all 22 options are still there.
        QTest::newRow("missing port_info and stream_config")
            << answer(nullptr, QByteArray()) << QStringLiteral("4500000-2")
            << head
                + QStringLiteral(
                    "-url  -flowid F-77 -httpPort  -httpsPort  -audioPort  -videoPort  -micPort  -rtspPort  "
                    "-controlPort  -toolbarPort  -udiskPort  ")
                + middle + QStringLiteral("-netType 1 -yuv444 0 -bwe 0 -adaptiveFEC 1 -rsfec 0");
        QTest::newRow("port_info and stream_config of the text null")
            << answer("null", "null") << QStringLiteral("4500000-2")
            << head
                + QStringLiteral(
                    "-url  -flowid F-77 -httpPort  -httpsPort  -audioPort  -videoPort  -micPort  -rtspPort  "
                    "-controlPort  -toolbarPort  -udiskPort  ")
                + middle + QStringLiteral("-netType 1 -yuv444 0 -bwe 0 -adaptiveFEC 1 -rsfec 0");
        // A stream_config that can't be decoded isn't fatal: the configuration's values are used.
        // A broken port_info, in the last row, stops the launch.
        QTest::newRow("stream config not JSON")
            << answer("{bwe:", portInfo) << QStringLiteral("4500000-2")
            << head + ports + middle + QStringLiteral("-netType 1 -yuv444 0 -bwe 0 -adaptiveFEC 1 -rsfec 0");
        // A missing address is written as the word null and doesn't stop the options from being
        // built. This row also uses another bit rate, "8000000-3", to show that both halves are
        // carried over.
        QTest::newRow("missing address") << answer(nullptr, portInfo, false) << QStringLiteral("8000000-3")
                                         << QStringLiteral("./Fennimar-SDK/Fennimar -ip null ") + ports
                + QStringLiteral("-cert sim-cert-F-77 -uiPort 40123 -bitrate 8000000 -bitrateLevel 3 -parentID 4242 "
                                 "-netType 1 -yuv444 0 -bwe 0 -adaptiveFEC 1 -rsfec 0");
        QTest::newRow("empty bit rate") << answer(nullptr, portInfo) << QString() << QString();
        QTest::newRow("bit rate without dash") << answer(nullptr, portInfo) << QStringLiteral("4500000") << QString();
        QTest::newRow("bit rate not a number") << answer(nullptr, portInfo) << QStringLiteral("high-2") << QString();
        QTest::newRow("port_info not JSON")
            << answer(nullptr, "{http_port") << QStringLiteral("4500000-2") << QString();
    }
    void commandLine()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, bitRate);
        QFETCH(QString, expected);
        LogCapture log;
        // 40123 and 4242 come back as -uiPort and -parentID in the expected text. Fixed numbers
        // keep the row independent of the bridge's real port and of this process's id.
        FlowLaunchInputs inputs{streamConfigStep(body), m_info, bitRate, 40123, 4242};
        QString error;
        const std::optional<FlowOptions> options = buildFlowOptions(body, inputs, &error);
        if (expected.isEmpty()) {
            QVERIFY(!options);
            QVERIFY(!error.isEmpty());
            return;
        }
        QVERIFY2(options, qPrintable(error));
        QCOMPARE(options->size(), 22);
        QCOMPARE(getShellParams(*options), expected);
        QVERIFY(log.contains(QStringLiteral("Start FM Shell: ") + expected));
    }

    // The flow id is stored and STARTFLOW carries it; a configuration that
    // cannot be decoded stores nothing and reports nothing.
    void streamConfigStepStoresTheFlowId()
    {
        // A marker value: whether it is still there after a call tells if streamConfigStep stored
        // the answer's flow id.
        saveDataFromCache(PrefKey::flow_id, QStringLiteral("older"));
        {
            ReportRecorder reports;
            LogCapture log;
            QCOMPARE(streamConfigStep(answer("{bwe:", portInfo)), QJsonObject());
            QVERIFY(log.contains(QStringLiteral("jsonDecode stream_config err :")));
            QCOMPARE(getDataFromCache(PrefKey::flow_id), QStringLiteral("older"));
            QVERIFY(reports.flowReports.isEmpty());
        }
        {
            // The text null is an empty configuration, not a decoding error.
            ReportRecorder reports;
            LogCapture log;
            QCOMPARE(streamConfigStep(answer("null", portInfo)), QJsonObject());
            QVERIFY(!log.contains(QStringLiteral("jsonDecode stream_config err :")));
            QCOMPARE(getDataFromCache(PrefKey::flow_id), QStringLiteral("F-77"));
            // Puts the marker back, since the case above has already stored F-77 and the next
            // check would pass without any new write.
            saveDataFromCache(PrefKey::flow_id, QStringLiteral("older"));
        }
        ReportRecorder reports;
        const QJsonObject config = streamConfigStep(answer(R"({\"bwe\":1})", portInfo));
        QCOMPARE(config.value(QStringLiteral("bwe")).toInt(), 1);
        QCOMPARE(getDataFromCache(PrefKey::flow_id), QStringLiteral("F-77"));
        bool reported = false;
        // Looks for one matching report among all of them, so further reports don't fail the test.
        for (const auto& report : std::as_const(reports.flowReports))
            reported = reported
                || (report.event == QLatin1String("STARTFLOW") && report.flowId == QLatin1String("F-77"));
        QVERIFY(reported);
    }

    void badBitRateStartsNothing()
    {
        ensureBridge();
        GlobalNotify::instance().setBitRate(QStringLiteral("4500000"));
        LogCapture log;
        // Awaiting directly is fine here, because a bit rate without a dash ends the launch before
        // a client is started. In the tests with a running client the task has to be kept and
        // checked later.
        QCoro::waitFor(launchFlow(answer(nullptr, portInfo), *m_config, {}));
        QVERIFY(log.contains(QStringLiteral("launchFlow=")));
        QVERIFY(!log.contains(QStringLiteral("Start FM Shell: ")));
        QVERIFY(runningStreamingClients().isEmpty());
    }

    // Launch through the bridge, heartbeats arrive, kill, the closed code follows.
    void launchTalkKillAndClose()
    {
        ensureBridge();
        GlobalNotify::instance().setBitRate(QStringLiteral("4500000-2"));
        // The recorder has to exist before the launch, or the first messages of the client could
        // be missed.
        BusRecorder bus;
        LogCapture log;
        QStringList notices;
        // The task begins to run at once and becomes ready only after the client has ended, so it
        // is held here and not awaited. Awaiting it would block before the kill further down.
        QCoro::Task<void> launch = launchFlow(answer(R"({\"bwe\":1})", portInfo), *m_config, noticesInto(&notices));
        QVERIFY(bus.waitFor(FMCODE::heartbeat, 2, 8000));
        // Checked after two heartbeats, which shows that the first frame is reported once and not
        // again with each heartbeat.
        QVERIFY(bus.count(FMCODE::firstFrame) == 1);

        const QList<StreamingClient> running = runningStreamingClients();
        QCOMPARE(running.size(), 1);
        const QStringList arguments = running.first().arguments;
        QCOMPARE(arguments.size(), 44);
        QCOMPARE(arguments.mid(0, 6),
                 (QStringList{QStringLiteral("-ip"), QStringLiteral("127.0.0.1"), QStringLiteral("-url"),
                              QStringLiteral("http://127.0.0.1:9/d/F-77"), QStringLiteral("-flowid"),
                              QStringLiteral("F-77")}));
        // The client must be told the port the bridge really listens on; otherwise its heartbeats
        // would go elsewhere.
        QCOMPARE(arguments.at(arguments.indexOf(QStringLiteral("-uiPort")) + 1),
                 QString::number(*DllMessage::instance().listenPort()));
        QVERIFY(notices.isEmpty());
        QCOMPARE(arguments.at(arguments.indexOf(QStringLiteral("-parentID")) + 1),
                 QString::number(QCoreApplication::applicationPid()));

        // killFlow is handed the function that does the killing. This one reaches only children of
        // the test process, so clients of other runs stay alive.
        QCoro::waitFor(killFlow(QStringLiteral("test: end of flow"), &ChildProcessKiller::killOwnStreamingClients));
        QVERIFY(log.contains(QStringLiteral("test: end of flow")));
        QTRY_VERIFY_WITH_TIMEOUT(launch.isReady(), 3000);
        QVERIFY(log.contains(QStringLiteral("Fm quit msg:")));
        QVERIFY(bus.waitFor(FMCODE::closeApp, 1, 7000));
        // Never before the watchdog's time after the last heartbeat; how late
        // a loaded machine lets it fire is not asserted.
        const qint64 sinceLast = bus.timesOf(FMCODE::closeApp).first() - bus.timesOf(FMCODE::heartbeat).last();
        // Allows 50 ms of slack for the measured times: the closed code may come up to 50 ms
        // before the full time-out counted from the last recorded heartbeat, but no earlier.
        QVERIFY2(sinceLast >= DllMessage::heartbeatTimeoutMs - 50, qPrintable(QString::number(sinceLast)));
        QCOMPARE(bus.count(FMCODE::closeApp), 1);
    }

    void killEndsEveryInstance()
    {
        ensureBridge();
        GlobalNotify::instance().setBitRate(QStringLiteral("4500000-2"));
        QCoro::Task<void> first = launchFlow(answer(nullptr, portInfo), *m_config, {});
        QCoro::Task<void> second = launchFlow(answer(nullptr, portInfo), *m_config, {});
        // A second launch doesn't replace the first, so two clients have to be seen before the
        // kill; otherwise the test could pass with a single one.
        QTRY_COMPARE_WITH_TIMEOUT(runningStreamingClients().size(), 2, 5000);
        // Capturing starts after both launches, so the check for a missing "killFlow shell:" line
        // concerns the kill alone.
        LogCapture log;
        QCoro::waitFor(killFlow(QStringLiteral("test: kill both"), &ChildProcessKiller::killOwnStreamingClients));
        QTRY_VERIFY_WITH_TIMEOUT(first.isReady() && second.isReady(), 3000);
        QCOMPARE(runningStreamingClients().size(), 0);
        QVERIFY(!log.contains(QStringLiteral("killFlow shell:")));
    }

    void killWithNothingRunningIsLogged()
    {
        LogCapture log;
        // With no child to end, killChildrenNamed returns a result that isn't ok, and killFlow
        // writes that to the log instead of failing.
        QCoro::waitFor(killFlow(QStringLiteral("test: nothing to kill"), &ChildProcessKiller::killOwnStreamingClients));
        QVERIFY(log.contains(QStringLiteral("killFlow shell:")));
    }

    // An exit code other than 0 is logged.
    void quitWithAnErrorIsLogged()
    {
        ensureBridge();
        GlobalNotify::instance().setBitRate(QStringLiteral("4500000-2"));
        qputenv("FENNIMAR_EXIT_AFTER_MS", "100");
        qputenv("FENNIMAR_EXIT_CODE", "3");
        LogCapture log;
        QCoro::Task<void> launch = launchFlow(answer(nullptr, portInfo), *m_config, {});
        // The client takes its environment when it is started, so the variables can go as soon as
        // launchFlow hands back control. This relies on the client being started before launchFlow
        // first waits; a wait added ahead of that would lose the exit code 3. Removing them at
        // once keeps them from later clients.
        qunsetenv("FENNIMAR_EXIT_AFTER_MS");
        qunsetenv("FENNIMAR_EXIT_CODE");
        QTRY_VERIFY_WITH_TIMEOUT(launch.isReady(), 5000);
        QVERIFY(log.contains(QStringLiteral("Fm quit msg:exit code 3")));
    }

    // The streaming client quits at once on port 0 and finds nobody on a
    // port no server holds: the launch stops and says why.
    void launchWithoutServerIsRefused_data()
    {
        QTest::addColumn<ServerState>("state");
        QTest::newRow("port 0 stored") << ServerState::PortZero;
        QTest::newRow("nothing stored") << ServerState::NothingStored;
        QTest::newRow("server put away") << ServerState::PutAway;
        QTest::newRow("port of another server") << ServerState::OtherHandle;
    }
    void launchWithoutServerIsRefused()
    {
        QFETCH(ServerState, state);
        ensureBridge();
        DllMessage& bridge = DllMessage::instance();
        switch (state) {
        case ServerState::PortZero:
            saveDataFromCache(PrefKey::fmListenPort, QStringLiteral("0"));
            saveDataFromCache(PrefKey::fMServerhandle, QStringLiteral("0"));
            break;
        case ServerState::NothingStored:
            PreferenceStore::instance().remove(PrefKey::fmListenPort);
            PreferenceStore::instance().remove(PrefKey::fMServerhandle);
            break;
        case ServerState::PutAway:
            bridge.fmDestroyServer();
            break;
        case ServerState::OtherHandle:
            // The port stays right and only the handle is off by one, so the launch has to compare
            // both and not just look for a port.
            saveDataFromCache(PrefKey::fMServerhandle, QString::number(bridge.serverHandle() + 1));
            break;
        }
        GlobalNotify::instance().setBitRate(QStringLiteral("4500000-2"));
        LogCapture log;
        QStringList notices;
        // Not awaited: a streaming client started by mistake would run until killed.
        QCoro::Task<void> launch = launchFlow(answer(nullptr, portInfo), *m_config, noticesInto(&notices));
        // Readiness without any kill is the proof that the launch gave up by itself.
        QTRY_VERIFY_WITH_TIMEOUT(launch.isReady(), 5000);
        QVERIFY(log.contains(QStringLiteral("launchFlow=no message server runs on port ")));
        QCOMPARE(notices, QStringList{LaunchTexts::noMessageServerToast()});
        QVERIFY(!log.contains(QStringLiteral("Start FM Shell: ")));
        QVERIFY(runningStreamingClients().isEmpty());
        // A fresh server stores its own port and handle again.
        bridge.fmDestroyServer();
        ensureBridge();
    }

    // Another program holds the usual port for good: after its retries the
    // bridge serves on a port the system chooses, stores it, and the
    // streaming client started with it talks to the bridge.
    void occupiedPortStillLaunches()
    {
        DllMessage& bridge = DllMessage::instance();
        bridge.fmDestroyServer();
        // Held by this test or by some other program: taken either way.
        QTcpServer blocker;
        blocker.listen(QHostAddress::LocalHost, quint16(DllMessage::defaultServerPort));
        bridge.setServerPort(DllMessage::defaultServerPort);
        LogCapture log;
        bridge.init();
        // A handle right after init() means the first attempt succeeded, so the retries can't be
        // tested. The ordinary server is put back before QSKIP, which leaves the function.
        if (bridge.serverHandle() != 0) {
            bridge.fmDestroyServer();
            ensureBridge();
            QSKIP("the library could bind the usual port although the test could not hold it");
        }
        // The failed attempts are spread over time, so the handle appears only while the event
        // loop runs; QTRY keeps it running.
        QTRY_VERIFY_WITH_TIMEOUT(bridge.serverHandle() != 0, 15000);
        QCOMPARE(log.matching(QStringLiteral("FM CreateServer fail try on ")).size(), 3);
        const FmPortCache cache = DllMessage::getFMPortFromCache();
        QVERIFY(cache.fmListenPort > 0);
        QVERIFY(cache.fmListenPort != DllMessage::defaultServerPort);
        // Without a listening port value_or gives 0, which can't equal the cached port, already
        // checked to be above 0.
        QCOMPARE(cache.fmListenPort, bridge.listenPort().value_or(0));
        QCOMPARE(cache.fMServerhandle, bridge.serverHandle());

        GlobalNotify::instance().setBitRate(QStringLiteral("4500000-2"));
        BusRecorder bus;
        QStringList notices;
        QCoro::Task<void> launch = launchFlow(answer(nullptr, portInfo), *m_config, noticesInto(&notices));
        QVERIFY(bus.waitFor(FMCODE::heartbeat, 1, 8000));
        QVERIFY(notices.isEmpty());
        const QList<StreamingClient> running = runningStreamingClients();
        QCOMPARE(running.size(), 1);
        QCOMPARE(uiPortArgument(running.first().arguments), cache.fmListenPort);

        QCoro::waitFor(killFlow(QStringLiteral("test: occupied port"), &ChildProcessKiller::killOwnStreamingClients));
        QTRY_VERIFY_WITH_TIMEOUT(launch.isReady(), 3000);
        // Its closed code must not reach the next test.
        QTRY_VERIFY_WITH_TIMEOUT(!bridge.watchdogActive(), 7000);
        bridge.setServerPort(0);
    }

    void cleanupTestCase()
    {
        // The bridge's closed code of the last flow must not reach other tests.
        QTRY_VERIFY_WITH_TIMEOUT(!DllMessage::instance().watchdogActive(), 7000);
    }

private:
    void ensureBridge()
    {
        // A running server is kept, whatever its port. Tests that need a fresh one have to call
        // fmDestroyServer first, or this returns with the old server and its stored values
        // unchanged.
        if (DllMessage::instance().serverHandle() != 0)
            return;
        // Port 0 lets the system pick a free port, so test runs side by side don't compete for the
        // usual one.
        DllMessage::instance().setServerPort(0);
        DllMessage::instance().init();
        QVERIFY(DllMessage::instance().serverHandle() != 0);
    }

    // Declared first and so built before the other members: its constructor resets the shared
    // singletons and opens a separate preference store, which the bridge then writes its port and
    // handle to.
    ClientWorld m_world;
    std::optional<StreamingClientLock> m_clientsLock;
    QTemporaryDir m_dir;
    std::optional<ClientConfig> m_config;
    ConfigInfo m_info;
};

HALVANE_TEST(FlowLauncherTest);
#include "tst_flow_launcher.moc"
