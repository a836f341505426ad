/*
 * Drives the client's network code through whole sessions against a simulator process and judges
 * the result by what that simulator recorded. One simulator serves the whole run, while init()
 * resets it and builds a new environment and new report senders for each test, and cleanup()
 * detaches these from the process-wide objects before destroying them. The tests log in through
 * the QR code calls, then poll the simulator's admin endpoints, because reports and pushes arrive
 * asynchronously. The request layer, the log and the crash reporter are shared singletons or
 * statics, so what one test sets there would reach the next.
 */
#include "test_registry.h"

#include "net_test_env.h"
#include "report_body_form.h"
#include "sim_process.h"

#include "core/log/log.h"
#include "core/state/event_bus.h"
#include "core/state/global_state.h"
#include "core/state/preference_store.h"
#include "net/api/api_login.h"
#include "net/crash/crash_reporter.h"
#include "net/json/hidden_fields.h"
#include "net/push/push_channel.h"
#include "net/push/push_event.h"
#include "net/report/report_senders.h"
#include "net/request/request_layer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// A short client session against the real simulator: reports at its sinks,
// no secrets in anything that left, pushes on the event bus.
class SessionAgainstSimTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SimProcess> m_sim;
    // Owns the config and feedback objects that RequestLayer and the senders are given by raw
    // pointer, so it has to be destroyed after those pointers are cleared.
    std::unique_ptr<NetTestEnv> m_env;
    std::unique_ptr<ReportSenders> m_senders;
    QString m_token;
    // A member and not a local of the push test: the bus handler writes to it, and after a failed
    // check that handler outlives the test function's locals.
    QStringList m_published;

    // Plays both sides of a QR login. The ticket from the first call identifies the code to the
    // simulator, the admin scan ties it to uid, and only then can the check call answer with a
    // token. The token is kept in m_token for later checks and handed to the environment.
    void logIn(qint64 uid)
    {
        const QJsonObject qr = QCoro::waitFor(api::getwxqrcodeForLogin());
        m_sim->admin(
            QStringLiteral("scan"),
            QJsonObject{{QStringLiteral("code"), qr.value(QStringLiteral("ticket"))}, {QStringLiteral("uid"), uid}});
        const QJsonObject login = QCoro::waitFor(api::checkwxqrcodeinfo());
        m_token = login.value(QStringLiteral("token")).toString();
        m_env->logIn(uid, m_token);
    }

    // Fetches the report list anew on each call, so a QTRY macro around it really polls the
    // simulator. A kind that is absent from the answer gives an empty array.
    QJsonArray received(const char* kind)
    {
        return m_sim->adminGet(QStringLiteral("reports")).value(QLatin1String(kind)).toArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() makes Qt Test skip the test functions too, so none of them runs
        // with m_sim unset.
        if (!SimProcess::available())
            QSKIP("korvi-sim is not built");
        m_sim = std::make_unique<SimProcess>();
        // The simulator is started with the same access key the test environment uses.
        QVERIFY(m_sim->start({QStringLiteral("--access-key"), QLatin1String(NetTestEnv::accessKey)}));
    }

    void init()
    {
        // The simulator outlives the single test; exact counts such as one event and two flows
        // hold only if earlier reports are gone.
        m_sim->admin(QStringLiteral("reset"), QJsonObject{});
        m_env = std::make_unique<NetTestEnv>(NetTestEnv::Urls{m_sim->apiUrl(), m_sim->pushUrl(),
                                                              m_sim->reportsUrl(QStringLiteral("/report")),
                                                              m_sim->reportsUrl(QStringLiteral("/flowreport"))});
        RequestLayer::shared().useConfig(&m_env->config());
        RequestLayer::shared().setFeedback(&m_env->feedback);
        m_senders = std::make_unique<ReportSenders>();
        m_senders->useConfig(&m_env->config());
        // The log gets a raw pointer while m_senders keeps ownership, which is why cleanup() takes
        // the sink away before the reset.
        Log::setReportSink(m_senders.get());
        // reportsArriveAsLaidOut() expects this version in the event body.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    }

    void cleanup()
    {
        // The bus outlives this test object: leave no handler pointing at it.
        EventBus::instance().subscribe(QStringLiteral("sessionAgainstSimTest"), [](const QString&, const QVariant&) {});
        m_published.clear();
        // Detached before settling, so that lines logged from here on add no new reports to the
        // ones being waited for.
        Log::setReportSink(nullptr);
        QVERIFY(settleReports(*m_senders));
        // RequestLayer is shared by the whole process; without these two calls it would keep
        // pointers into the m_env destroyed below.
        RequestLayer::shared().useConfig(nullptr);
        RequestLayer::shared().setFeedback(nullptr);
        // Undoes the DSN and scrubber that secretsNeverLeave() installs, so later tests do not
        // report to the simulator.
        CrashReporter::instance().init(QString(), QString(), 1.0);
        CrashReporter::instance().setScrubber({});
        m_senders.reset();
        m_env.reset();
    }

    void cleanupTestCase() { m_sim.reset(); }

    // One log call fans out into three reports: one event, and two flow reports with the same
    // text, one under "0_" plus the global flow id and one under the given F-77. The message mixes
    // Chinese and ASCII, so the comparison also covers the encoding on the way.
    void reportsArriveAsLaidOut()
    {
        Log::info(QStringLiteral("结束 flow"),
                  {.isFlowReport = true,
                   .flowCode = codeEvent(QStringLiteral("ENDFLOW")),
                   .flow_id = QStringLiteral("F-77")});
        QTRY_COMPARE(received("events").size(), 1);
        QTRY_COMPARE(received("flows").size(), 2);

        const QJsonObject event = received("events").first().toObject();
        QCOMPARE(event.value(QStringLiteral("query")).toString(), QStringLiteral("name=ev_name"));
        // The body holds clock values that differ from run to run, so it passes through
        // withoutClock() before the comparison.
        QCOMPARE(withoutClock(event.value(QStringLiteral("body")).toString()),
                 eventBody(QStringLiteral("1.2.3"), 0, GlobalState::machineId(), GlobalState::flowId(), QString(),
                           QStringLiteral("结束 flow")));
        QStringList flows;
        for (const QJsonValue& flow : received("flows")) {
            QCOMPARE(flow.toObject().value(QStringLiteral("query")).toString(), QStringLiteral("topic=0flowname"));
            flows << withoutClock(flow.toObject().value(QStringLiteral("body")).toString());
        }
        // The two flow reports may arrive in either order; sorting both lists makes the comparison
        // independent of it.
        flows.sort();
        QStringList expected{
            flowBody(QStringLiteral("0_") + GlobalState::flowId(), QStringLiteral("0"), QStringLiteral("结束 flow")),
            flowBody(QStringLiteral("F-77"), QStringLiteral("0"), QStringLiteral("结束 flow"))};
        expected.sort();
        QCOMPARE(flows, expected);
    }

    // Login token, SMS code and ID number travel in requests and answers of
    // this session; none of them is in the log file, the event reports or the
    // crash reports the simulator received.
    void secretsNeverLeave()
    {
        // The simulator names its own crash endpoint, so crash reports land where
        // received("crashes") can read them.
        const QString dsn = m_sim->adminGet(QStringLiteral("config")).value(QStringLiteral("crash_dsn")).toString();
        CrashReporter::instance().init(dsn, QStringLiteral("test"), 1.0);
        CrashReporter::instance().setScrubber(&HiddenFields::hideSecretsInText);

        logIn(10004);
        QCoro::waitFor(api::checklogin()); // traced: its answer carries the token
        QCoro::waitFor(api::getcaptcha(QStringLiteral("13700137000"), 1));
        const QString
            sms = m_sim->adminGet(QStringLiteral("sms?phone=13700137000")).value(QStringLiteral("code")).toString();
        // An empty string is contained in every string, so a missing code would show up below as a
        // leak. Stopping here points to the real cause.
        QVERIFY(!sms.isEmpty());
        QCoro::waitFor(api::checkcaptcha(QStringLiteral("13700137000"), sms, 1));
        const QString idNumber = QStringLiteral("11010519491231002X");
        QCoro::waitFor(api::handleIdentity(QStringLiteral("张三"), idNumber));
        // A crash-reported failure whose map carries all three.
        m_sim->admin(QStringLiteral("fault"),
                     QJsonObject{{QStringLiteral("path"), QStringLiteral("rename")},
                                 {QStringLiteral("kind"), QStringLiteral("code")},
                                 {QStringLiteral("code"), 3584400}});
        // The secrets sit one level down, inside "extra", so hiding only top-level fields would
        // not be enough.
        const QJsonObject renameBody{{QStringLiteral("new_name"), QStringLiteral("x")},
                                     {QStringLiteral("extra"),
                                      QJsonObject{{QStringLiteral("token"), m_token},
                                                  {QStringLiteral("code"), sms},
                                                  {QStringLiteral("id_card"), idNumber}}}};
        QCoro::waitFor(RequestLayer::shared().request(QStringLiteral("/v1/korvi/client/rename"), renameBody));
        // Reports are sent in the background; collecting the outputs before they arrive would
        // search too little and pass for the wrong reason.
        QTRY_VERIFY(!received("crashes").isEmpty());
        QTRY_VERIFY2(received("events").size() >= 2,
                     qPrintable(QString::number(received("events").size()) + m_env->logText()));

        QStringList outputs{m_env->logText()};
        for (const char* kind : {"events", "crashes"}) {
            for (const QJsonValue& entry : received(kind)) {
                // Each report is searched in two forms, the body as text and the decoded base64
                // body, so a secret visible in just one of them is still found.
                const QByteArray raw = QByteArray::fromBase64(
                    entry.toObject().value(QStringLiteral("body_base64")).toString().toLatin1());
                outputs << entry.toObject().value(QStringLiteral("body")).toString() << QString::fromUtf8(raw);
            }
        }
        // Shows that a token field did reach the log and was masked there. Without this check, a
        // log that never recorded the answer would pass as well.
        QVERIFY(m_env->logText().contains(QStringLiteral("\"token\":\"***\"")));
        for (const QString& output : std::as_const(outputs)) {
            for (const QString& secret : {m_token, sms, idNumber})
                QVERIFY2(!output.contains(secret), qPrintable(secret + QStringLiteral(" leaked: ") + output.left(400)));
        }
    }

    // With a live login the push channel opens, greets, and every push
    // reaches the event bus.
    void pushesReachTheEventBus()
    {
        QStringList& published = m_published;
        // Subscribed before the login and the connection, so no push can be published ahead of the
        // handler. Other topics on the bus are ignored.
        EventBus::instance().subscribe(QStringLiteral("sessionAgainstSimTest"),
                                       [this](const QString& topic, const QVariant& data) {
                                           if (topic == QLatin1String("WsMsg"))
                                               m_published << data.value<PushEvent>().raw;
                                       });
        logIn(10001);
        PushChannel channel;
        channel.useConfig(&m_env->config());
        channel.init(10001);
        QTRY_VERIFY(channel.isConnectOk());
        // One push only: the simulator refuses it until it has the channel,
        // and a QTRY around the post would post again on every evaluation.
        const auto pushOnce = [this] {
            return m_sim
                ->admin(QStringLiteral("push"),
                        QJsonObject{{QStringLiteral("uid"), 10001}, {QStringLiteral("type"), 1}})
                .value(QStringLiteral("ok"))
                .toBool();
        };
        bool pushed = pushOnce();
        // Retries only while the push is refused: up to 100 more posts, 50 ms apart, so about five
        // seconds plus the requests. qWait() keeps the event loop running, which the channel needs
        // to finish its setup. The first accepted push ends the loop, so exactly one event is
        // expected below.
        for (int attempt = 0; !pushed && attempt < 100; ++attempt) {
            QTest::qWait(50);
            pushed = pushOnce();
        }
        QVERIFY(pushed);
        QTRY_COMPARE(published.size(), 1);
        const QJsonObject frame = QJsonDocument::fromJson(published.first().toUtf8()).object();
        QCOMPARE(frame.value(QStringLiteral("header")).toObject().value(QStringLiteral("cmdid")).toInt(), 100001);
        // The message field is a string that itself holds JSON, hence the second parse. Its type
        // must be the 1 that pushOnce() posted.
        QCOMPARE(QJsonDocument::fromJson(frame.value(QStringLiteral("message")).toString().toUtf8())
                     .object()
                     .value(QStringLiteral("type"))
                     .toInt(),
                 1);
        // Closed while m_env is still alive, since the channel was given a pointer to its config.
        channel.close();
        channel.clear();
    }
};

HALVANE_TEST(SessionAgainstSimTest);
#include "tst_session_against_sim.moc"
