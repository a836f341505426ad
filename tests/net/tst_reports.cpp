/*
 * Sends event and flow reports to a local stub HTTP server and compares what arrives there. init()
 * starts a fresh sink and an environment whose two report addresses point at it; the senders get
 * that configuration, or one that a test builds itself. Some tests call a sender directly, others
 * install a ReportSenders as the log's sink and write log lines. Log is handed the bare address of
 * that sink, so these tests take it out again before the senders are destroyed.
 */
#include "test_registry.h"

#include "net_test_env.h"
#include "report_body_form.h"
#include "stub_http_server.h"

#include "core/log/log.h"
#include "core/state/global_state.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/report/event_report_sender.h"
#include "net/report/flow_report_sender.h"
#include "net/report/report_date.h"
#include "net/report/report_senders.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// QTest calls init() and cleanup() around every data row, so each row counts requests from zero on
// a new sink.
class ReportsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StubHttpServer> m_sink;
    // Senders receive a pointer to its configuration, so replace it only while no sender is using
    // the old one.
    std::unique_ptr<NetTestEnv> m_env;

    // Gives event reports base/report and flow reports base/flowreport. Call it before creating
    // the senders, since it destroys the environment that init() made.
    void useReportBase(const QString& base)
    {
        m_env = std::make_unique<NetTestEnv>(NetTestEnv::Urls{QStringLiteral("http://127.0.0.1:9"), QString(),
                                                              base + QStringLiteral("/report"),
                                                              base + QStringLiteral("/flowreport")});
    }

    // value() gives a default-made request when fewer have arrived, so a missing report fails the
    // comparison with an empty text instead of reading out of range.
    QString body(const QString& path, int index = 0) const
    {
        return QString::fromUtf8(m_sink->requestsTo(path).value(index).body);
    }

private Q_SLOTS:
    void init()
    {
        m_sink = std::make_unique<StubHttpServer>();
        m_sink->setDefault({200, "ok", false});
        useReportBase(m_sink->url());
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    }

    void cleanup()
    {
        m_env.reset();
        m_sink.reset();
    }

    void eventReportBody_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("logged in") << true;
        // Runs after the logged-in row and expects uid 0 and no phone number, so it also fails if
        // anything of that row's login outlives cleanup().
        QTest::newRow("before login") << false;
    }

    void eventReportBody()
    {
        QFETCH(bool, loggedIn);
        if (loggedIn) {
            m_env->logIn(42, QStringLiteral("tok"));
            PreferenceStore::instance().setValue(PrefKey::userphone, QStringLiteral("13800138000"));
        }
        EventReportSender sender;
        sender.useConfig(&m_env->config());
        // waitFor runs the event loop until the report has ended, so the sink can be read at once
        // without polling.
        QCoro::waitFor(sender.report(QStringLiteral("打开 \"app\"")));

        QCOMPARE(m_sink->requests().size(), 1);
        QCOMPARE(m_sink->requests().first().path, QStringLiteral("/report"));
        QCOMPARE(m_sink->requests().first().query, QStringLiteral("name=ev_name"));
        // RequestLayer sends the access key with its API calls; a report must go out without it.
        QVERIFY(!m_sink->requests().first().headers.contains("accesskey"));
        const QString expected = eventBody(QStringLiteral("1.2.3"), loggedIn ? 42 : 0, GlobalState::machineId(),
                                           GlobalState::flowId(), loggedIn ? QStringLiteral("13800138000") : QString(),
                                           QStringLiteral("打开 \"app\""));
        // Compared as text and not as parsed JSON, so the escaping of the quotes around app counts
        // too.
        QCOMPARE(withoutClock(body(QStringLiteral("/report"))), expected);
    }

    void flowReportBody_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("flowId");
        QTest::addColumn<QString>("expectedDesc");
        QTest::addColumn<bool>("defaultFlowId");
        // Both fallbacks at once: without a message the description is the event's own "end flow",
        // and without a flow id the sender uses the default one.
        QTest::newRow("empty message: the event's description")
            << false << QString() << QString() << "end flow" << true;
        QTest::newRow("message and flow id")
            << true << QStringLiteral("released 101") << QStringLiteral("F-9") << "released 101" << false;
    }

    void flowReportBody()
    {
        QFETCH(bool, loggedIn);
        QFETCH(QString, message);
        QFETCH(QString, flowId);
        QFETCH(QString, expectedDesc);
        QFETCH(bool, defaultFlowId);
        if (loggedIn)
            m_env->logIn(42, QStringLiteral("tok"));
        FlowReportSender sender;
        sender.useConfig(&m_env->config());
        QCoro::waitFor(sender.reportflow(*codeEvent(QStringLiteral("ENDFLOW")), message, flowId));

        QCOMPARE(m_sink->requests().size(), 1);
        QCOMPARE(m_sink->requests().first().query, QStringLiteral("topic=0flowname"));
        // The default id is known only at run time, so the row just flags it. It is "0_" followed
        // by the current GlobalState::flowId(), while a given id such as F-9 is sent unchanged.
        const QString sentFlowId = defaultFlowId ? QStringLiteral("0_") + GlobalState::flowId() : flowId;
        QCOMPARE(withoutClock(body(QStringLiteral("/flowreport"))),
                 flowBody(sentFlowId, loggedIn ? QStringLiteral("42") : QStringLiteral("0"), expectedDesc));
    }

    void dateFraction_data()
    {
        // The rows expect three digits for whole milliseconds and six otherwise: 123000
        // microseconds past the second give .123, 123456 give .123456, and 7 are padded to
        // .000007.
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("fraction");
        QTest::newRow("whole milliseconds") << qint64(1709600822123000) << ".123";
        QTest::newRow("microseconds") << qint64(1709600822123456) << ".123456";
        QTest::newRow("leading zeros") << qint64(1709600822000007) << ".000007";
    }

    void dateFraction()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, fraction);
        const std::chrono::system_clock::time_point time{std::chrono::microseconds(micros)};
        // Dividing by 1000 gives milliseconds, which the format then leaves out, so this is the
        // whole second. It is local time, so the expectation follows the time zone of the machine,
        // as reportDate has to.
        const QString seconds = QDateTime::fromMSecsSinceEpoch(micros / 1000)
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(reportDate(time), seconds + fraction);
    }

    // The facade's routing reaches the real senders: reported lines become
    // event reports (without the error suffix), flow-marked info calls flow
    // reports, the first under the default flow id.
    void logRoutesToTheSenders()
    {
        ReportSenders senders;
        senders.useConfig(&m_env->config());
        Log::setReportSink(&senders);

        Log::info(QStringLiteral("reported"));
        Log::info(QStringLiteral("local only"), {.isReport = false});
        Log::error(QStringLiteral("failed"));
        Log::trace(QStringLiteral("traced"));
        // One call, two flow reports: one under the default id and one under F1. The message is
        // empty, so both carry the event's description, "user logout".
        Log::info(
            QString(),
            {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("LOGOUT")), .flow_id = QStringLiteral("F1")});

        // Nothing here awaits the reports, so the sink is polled until both counts are reached.
        QTRY_COMPARE(m_sink->requestsTo(QStringLiteral("/report")).size(), 3);
        QTRY_COMPARE(m_sink->requestsTo(QStringLiteral("/flowreport")).size(), 2);
        QStringList custom;
        for (const auto& r : m_sink->requestsTo(QStringLiteral("/report")))
            custom << QJsonDocument::fromJson(r.body).object().value(QStringLiteral("customParams")).toString();
        // The reports may arrive in any order, so the texts are sorted; the flow ids go into a set
        // for the same reason.
        custom.sort();
        QCOMPARE(custom, (QStringList{QStringLiteral("failed"), QStringLiteral("reported"), QStringLiteral("traced")}));
        QSet<QString> flowIds;
        for (const auto& r : m_sink->requestsTo(QStringLiteral("/flowreport"))) {
            const QJsonObject flow = QJsonDocument::fromJson(r.body).object();
            QCOMPARE(flow.value(QStringLiteral("desc")).toString(), QStringLiteral("user logout"));
            flowIds << flow.value(QStringLiteral("flow_id")).toString();
        }
        QCOMPARE(flowIds, (QSet<QString>{QStringLiteral("0_") + GlobalState::flowId(), QStringLiteral("F1")}));
        // Detached before settleReports, so that no further log line adds a report meanwhile, and
        // before senders goes out of scope.
        Log::setReportSink(nullptr);
        QVERIFY(settleReports(senders));
    }

    // The configuration's first load logs reported lines; they must not start
    // reports of their own (with no server_url every load is a first load,
    // which once recursed without end).
    void reportDuringFirstConfigurationLoad()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("config.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(
                       R"({"server_url":"","access_key":"k","client_key":"CK2","bit_rate":[],"updater_version":"1",)"
                       R"("report_url":"%1","report_name":"n"})")
                       .arg(m_sink->url(QStringLiteral("/report")))
                       .toUtf8());
        // Closing writes out the buffered text; ClientConfig is given only the file name.
        file.close();
        // This callback runs no command: it finishes at once with a 1 and an empty text.
        ClientConfig config(file.fileName(), [](QStringList) -> QCoro::Task<RegCommandResult> {
            co_return RegCommandResult{1, QString()};
        });
        ReportSenders senders;
        senders.useConfig(&config);
        Log::setReportSink(&senders);
        Log::info(QStringLiteral("first line"));
        QTRY_COMPARE(m_sink->requestsTo(QStringLiteral("/report")).size(), 1);
        QVERIFY(body(QStringLiteral("/report")).contains(QStringLiteral("\"customParams\":\"first line\"")));
        Log::setReportSink(nullptr);
        QVERIFY(settleReports(senders));
    }

    // A report that cannot be delivered is logged locally, once, and causes
    // no further report; a failed flow report is silent.
    void failingReportDoesNotCascade()
    {
        useReportBase(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        ReportSenders senders;
        senders.useConfig(&m_env->config());
        Log::setReportSink(&senders);

        Log::info(QStringLiteral("first"), {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("OPENAPP"))});
        QTRY_VERIFY(m_env->logText().contains(QStringLiteral("report err ")));
        // The error line is there after the first failure. The extra wait gives a second failure,
        // or a report about the failure, time to show before the lines are counted.
        QTest::qWait(300);
        const QString log = m_env->logText();
        QCOMPARE(log.count(QStringLiteral("report err ")), 1);
        QVERIFY2(log.contains(QStringLiteral("LOCAL - [ERROR] >>> report err ")), qPrintable(log));
        // This mark is what breaks the circle: a line with isReport=false is not sent, so the
        // error cannot cause another failing report.
        QVERIFY(log.contains(QStringLiteral("(isReport=false)")));
        // One line for "first" and one for the error; a logged flow failure would make a third.
        QVERIFY2(log.count(QLatin1Char('\n')) == 2, qPrintable(log));
        Log::setReportSink(nullptr);
    }

    // A report still on its way when its sender goes ends then (its post is
    // cancelled) instead of waiting for an answer that can no longer come:
    // a waiting coroutine would never be freed.
    void reportOnItsWayEndsWithItsSender_data()
    {
        QTest::addColumn<bool>("flow");
        QTest::newRow("event report") << false;
        QTest::newRow("flow report") << true;
    }
    void reportOnItsWayEndsWithItsSender()
    {
        QFETCH(bool, flow);
        // Takes the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        useReportBase(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        // Held by pointer so that the test can destroy the senders while the task is still there
        // to be asked.
        auto senders = std::make_unique<ReportSenders>();
        senders->useConfig(&m_env->config());
        // Not awaited, as the silent server would keep waitFor from returning.
        const QCoro::Task<void> report = flow
            ? senders->flowSender().reportflow(*codeEvent(QStringLiteral("OPENAPP")), QStringLiteral("held"))
            : senders->eventSender().report(QStringLiteral("held"));
        QTRY_VERIFY(silent.hasPendingConnections());
        // Once connected, the report gets a moment in which it could end too early; it must still
        // be waiting when its sender goes.
        QTest::qWait(100);
        QVERIFY(!report.isReady());
        senders.reset();
        QTRY_VERIFY(report.isReady());
    }
};

HALVANE_TEST(ReportsTest);
#include "tst_reports.moc"
