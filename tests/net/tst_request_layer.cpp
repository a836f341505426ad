/*
 * Drives RequestLayer against a stub API server and checks what it sends, what it returns and what
 * it leaves behind in toasts, log lines, event reports and crash reports. init() starts one stub
 * for the API and one that receives crash reports, and useServer() builds the environment and the
 * layer around an address. A test stages an answer on the API stub if the default one won't do,
 * sends the request and then reads the stubs and the environment's records. The crash reporter is
 * shared by the whole process, so cleanup() initialises it anew.
 */
#include "test_registry.h"

#include "net_test_env.h"
#include "stub_http_server.h"

#include "core/state/global_state.h"
#include "net/crash/crash_reporter.h"
#include "net/request/request_layer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

namespace {

// An ordinary path, followed by a quiet one. On the quiet path a success leaves no trace and a
// failure sends no crash report, though the failure is still logged.
const QString applyPath = QStringLiteral("/v1/korvi/client/applyresource");
const QString userInfoPath = QStringLiteral("/v1/korvi/client/getuserinfo");
const QString crashStore = QStringLiteral("/api/1/store/");

// Lets answers be compared by content, whatever their spacing or field order. Text that is not a
// JSON object becomes an empty object, so a mistyped expectation compares as {}.
QJsonObject json(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

// QTest runs init() and cleanup() around every data row, so request counts, toasts and reports are
// those of one row.
class RequestLayerTest : public QObject {
    Q_OBJECT

    StubHttpServer* m_api = nullptr;
    // Both stubs are children of the test object but are deleted in cleanup(); otherwise one pair
    // per row would stay alive until the end.
    StubHttpServer* m_crash = nullptr;
    std::unique_ptr<NetTestEnv> m_env;
    // Points into m_env for its configuration and feedback. It is declared after m_env, and so
    // destroyed before it, and it is reset first wherever both are replaced.
    std::unique_ptr<RequestLayer> m_layer;

    // Only the API address is filled in: these tests read event reports from m_env->sink and not
    // from a report server.
    NetTestEnv::Urls urls(const QString& server) const { return {server, QString(), QString(), QString()}; }

    // Builds a new environment and layer for this address. A test may call it again after init(),
    // but the new layer has none of the settings made on the old one.
    void useServer(const QString& server)
    {
        m_layer.reset();
        m_env = std::make_unique<NetTestEnv>(urls(server));
        m_layer = std::make_unique<RequestLayer>();
        m_layer->useConfig(&m_env->config());
        m_layer->setFeedback(&m_env->feedback);
    }

    // Waits until the request has ended, whether it succeeded or failed. With the default type the
    // layer writes its own uid into the body, so the server sees a field that the test did not
    // pass.
    QJsonObject call(const QString& path, const QJsonObject& body, int type = RequestType::withUid)
    {
        return QCoro::waitFor(m_layer->request(path, body, type));
    }

    int crashCount() const { return int(m_crash->requestsTo(crashStore).size()); }

private Q_SLOTS:
    void init()
    {
        m_api = new StubHttpServer(this);
        m_crash = new StubHttpServer(this);
        m_crash->setDefault({200, "{}", false});
        // The 1 that ends this address is the 1 in the path of crashStore; change both together.
        CrashReporter::instance().init(QStringLiteral("http://k3y@127.0.0.1:%1/1").arg(m_crash->port()),
                                       QStringLiteral("test"), 1.0);
        useServer(m_api->url());
    }

    void cleanup()
    {
        // Makes the reporter drop the address of m_crash before that server is deleted.
        CrashReporter::instance().init(QString(), QString(), 1.0);
        m_layer.reset();
        m_env.reset();
        delete m_api;
        delete m_crash;
    }

    void headersAndBody_data()
    {
        QTest::addColumn<qint64>("uid");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("expectedBody");
        // Being logged out counts as uid 0: the caller's 7 is overwritten with 0, not kept.
        QTest::newRow("logged out") << qint64(0) << QString() << RequestType::withUid
                                    << QByteArray(R"({"keep":"x","uid":0})");
        QTest::newRow("logged in replaces the caller's uid")
            << qint64(42) << QStringLiteral("tok-42") << RequestType::withUid << QByteArray(R"({"keep":"x","uid":42})");
        QTest::newRow("without uid leaves the caller's")
            << qint64(42) << QStringLiteral("tok-42") << RequestType::withoutUid
            << QByteArray(R"({"keep":"x","uid":7})");
    }

    void headersAndBody()
    {
        QFETCH(qint64, uid);
        QFETCH(QString, token);
        QFETCH(int, type);
        QFETCH(QByteArray, expectedBody);
        if (uid > 0)
            m_env->logIn(uid, token);
        QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));

        const QJsonObject body{{QStringLiteral("keep"), QStringLiteral("x")}, {QStringLiteral("uid"), 7}};
        call(applyPath, body, type);

        QCOMPARE(m_api->requests().size(), 1);
        const StubHttpServer::Request& sent = m_api->requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, applyPath);
        // The token goes bare, with no scheme word before it. When logged out, an empty header and
        // an absent one both match.
        QCOMPARE(sent.headers.value("authorization"), token.toUtf8());
        QCOMPARE(sent.headers.value("version"), QByteArray("9.8.7"));
        QCOMPARE(sent.headers.value("machineid"), GlobalState::machineId().toUtf8());
        // Needed because the comparison above would also hold if both ids were empty.
        QVERIFY(!sent.headers.value("machineid").isEmpty());
        QCOMPARE(sent.headers.value("accesskey"), QByteArray(NetTestEnv::accessKey));
        // The header carries the uid of the login whatever the type: in the last row it is 42
        // while the body keeps 7.
        QCOMPARE(sent.headers.value("uid"), QByteArray::number(uid));
        QCOMPARE(sent.headers.value("platform"), QByteArray("window"));
        QCOMPARE(json(sent.body), json(expectedBody));
    }

    // A text containing "http" is the URL itself; the quiet-path test uses
    // that text, so a full user-info URL is traced like any other call.
    void fullUrlIsUsedUnchanged()
    {
        StubHttpServer other;
        const QString url = other.url(userInfoPath);
        const QJsonObject answer = call(url, QJsonObject{});
        // This is what the stub sends when no answer was staged, so it also shows that a success
        // reaches the caller whole.
        QCOMPARE(answer, json(R"({"ret":{"code":0},"body":{}})"));
        QCOMPARE(other.requests().size(), 1);
        QCOMPARE(m_api->requests().size(), 0);
        QCOMPARE(m_env->sink.reports.size(), 1);
        QVERIFY(m_env->sink.reports.first().contains(url));
    }

    void failureTable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("staging"); // "", "silent" or "refused"
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<QString>("logMarker");
        QTest::addColumn<bool>("captured");

        // A failed request gives the caller one of three results: an empty body if the server
        // answered with a bad status or code, network_error 1 if no usable answer came (not JSON,
        // time-out, refused), or, for 3584901 and 3584909, the server's answer as it was.
        const QByteArray empty = R"({"body":{}})";
        const QByteArray networkError = R"({"body":{"network_error":1}})";
        // The markers copy the spacing of the log lines: a blank before the dash for errors, none
        // for info, and two blanks after [INFO].
        const QString error = QStringLiteral(" - [ERROR] >>> ");
        const QString info = QStringLiteral("- [INFO]  >>> ");
        const QByteArray notLoggedIn = R"({"ret":{"code":3584901,"msg":"请先登录"},"body":{}})";
        const QByteArray replaced = R"({"ret":{"code":3584909,"msg":"已在别处登录"}})";

        QTest::newRow("status 500") << applyPath << 500 << QByteArray("oops") << "" << empty << QStringList{} << error
                                    << true;
        // Same failure as above: being quiet saves the crash report but not the error line.
        QTest::newRow("status 500, quiet path")
            << userInfoPath << 500 << QByteArray("oops") << "" << empty << QStringList{} << error << false;
        QTest::newRow("failure code with msg")
            << applyPath << 200 << QByteArray(R"({"ret":{"code":3584440,"msg":"余额不足"},"body":{}})") << "" << empty
            << QStringList{QStringLiteral("余额不足")} << error << true;
        QTest::newRow("failure code without msg") << applyPath << 200 << QByteArray(R"({"ret":{"code":12}})") << ""
                                                  << empty << QStringList{QStringLiteral("请求错误")} << error << true;
        // An empty msg is treated like a missing one and gives the general text. The user sees the
        // toast on a quiet path too.
        QTest::newRow("failure code, empty msg, quiet")
            << userInfoPath << 200 << QByteArray(R"({"ret":{"code":12,"msg":""}})") << "" << empty
            << QStringList{QStringLiteral("请求错误")} << error << false;
        // These two codes are no errors to the layer, even on an ordinary path: no toast, an info
        // line and no crash report, and the caller gets code and msg to act on.
        QTest::newRow("3584901") << applyPath << 200 << notLoggedIn << "" << notLoggedIn << QStringList{} << info
                                 << false;
        QTest::newRow("3584909") << applyPath << 200 << replaced << "" << replaced << QStringList{} << info << false;
        // Status 200 is not enough: a page that is not JSON is handled like a lost connection.
        QTest::newRow("not JSON") << applyPath << 200 << QByteArray("<html>busy</html>") << "" << networkError
                                  << QStringList{QStringLiteral("网络异常")} << error << true;
        QTest::newRow("time-out") << applyPath << 200 << QByteArray() << "silent" << networkError
                                  << QStringList{QStringLiteral("网络异常")} << error << true;
        QTest::newRow("connection refused") << applyPath << 200 << QByteArray() << "refused" << networkError
                                            << QStringList{QStringLiteral("网络异常")} << error << true;
        QTest::newRow("connection refused, quiet") << userInfoPath << 200 << QByteArray() << "refused" << networkError
                                                   << QStringList{QStringLiteral("网络异常")} << error << false;
    }

    void failureTable()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, staging);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, toasts);
        QFETCH(QString, logMarker);
        QFETCH(bool, captured);

        // Has to come before any setting on the layer, since useServer makes a new one.
        if (staging == QLatin1String("refused"))
            useServer(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        // A short time-out only where it is the case under test: any other
        // row must get its answer however slowly a loaded machine serves it.
        if (staging == QLatin1String("silent"))
            m_layer->setTimeout(300);
        // The third value makes the stub hold its answer back, so that the 300 ms run out. In the
        // "refused" rows the layer points elsewhere and this answer is never fetched.
        m_api->answer(path, {status, reply, staging == QLatin1String("silent")});

        const QJsonObject answer = call(path, QJsonObject{{QStringLiteral("zone_id"), 101}});

        QCOMPARE(answer, json(expected));
        QCOMPARE(m_env->feedback.toasts, toasts);
        const QString log = m_env->logText();
        QCOMPARE(log.count(logMarker), 1);
        QVERIFY2(log.contains(QStringLiteral("\"requesturl\":\"")) && log.contains(QStringLiteral("\"zone_id\":101")),
                 qPrintable(log));
        // The crash report travels as a request of its own and may arrive after call() has
        // returned, so an expected one is polled for. Where none is expected, the wait gives a
        // stray one time to arrive before the count.
        if (captured)
            QTRY_COMPARE(crashCount(), 1);
        else
            QTest::qWait(150);
        QCOMPARE(crashCount(), captured ? 1 : 0);
    }

    // Quiet paths: no success trace; every other success is traced (file line
    // and event report).
    void successTraceOutsideQuietPaths()
    {
        // The quiet call goes first, while the log is still empty, so that even one line would
        // show.
        call(QStringLiteral("/v1/korvi/client/mall"), QJsonObject{});
        QCOMPARE(m_env->logText(), QString());
        QCOMPARE(m_env->sink.reports.size(), 0);

        call(QStringLiteral("/v1/korvi/client/rename"), QJsonObject{{QStringLiteral("name"), QStringLiteral("阿青")}});
        QCOMPARE(m_env->sink.reports.size(), 1);
        const QString line = m_env->sink.reports.first();
        // The traced params are the body as sent, including the uid that the layer added: 0, as
        // nobody is logged in.
        QVERIFY2(line.startsWith(QStringLiteral("{\"requesturl\":\"")
                                 + m_api->url(QStringLiteral("/v1/korvi/client/rename"))
                                 + QStringLiteral("\",\"params\":{\"name\":\"阿青\",\"uid\":0},\"result\":")),
                 qPrintable(line));
        QVERIFY(m_env->logText().contains(QStringLiteral("CLOUD- [INFO]  >>> {\"requesturl\"")));
    }

    // Only a change of res_state or queue_no in the user record is logged.
    void userRecordChangeLog()
    {
        // Stages the record as the body of a successful answer and fetches it. The fixed
        // request_id r1 is what changeLines() looks for.
        const auto answerWith = [this](const char* record) {
            m_api->answerJson(userInfoPath,
                              QByteArray(R"({"ret":{"code":0,"request_id":"r1"},"body":)") + record + "}");
            return call(userInfoPath, QJsonObject{});
        };
        const auto changeLines = [this] { return m_env->logText().count(QStringLiteral("{\"request_id\":\"r1\"")); };

        answerWith(R"({"uid":5,"coin":10,"res_state":0,"queue_no":0})");
        QCOMPARE(changeLines(), 1);
        // The record has no zone_id or duration; the line still names them, as null.
        QVERIFY(m_env->logText().contains(QStringLiteral(
            R"({"request_id":"r1","coin":10,"zone_id":null,"queue_no":0,"res_state":0,"duration":null})")));
        answerWith(R"({"uid":5,"coin":10,"res_state":0,"queue_no":0})");
        QCOMPARE(changeLines(), 1);
        // Only coin changes, from 10 to 9. The line would show coin, but coin alone does not cause
        // one.
        answerWith(R"({"uid":5,"coin":9,"res_state":0,"queue_no":0})");
        QCOMPARE(changeLines(), 1);
        // res_state and queue_no change together and give one line, not two; the next record
        // changes queue_no alone, 3 to 2, and that is enough for another.
        answerWith(R"({"uid":5,"coin":9,"res_state":4,"queue_no":3})");
        QCOMPARE(changeLines(), 2);
        answerWith(R"({"uid":5,"coin":9,"res_state":4,"queue_no":2})");
        QCOMPARE(changeLines(), 3);
        // The path is quiet, so the four successful calls add no trace: the three reports are the
        // three change lines.
        QCOMPARE(m_env->sink.reports.size(), 3);
    }

    // Token, SMS code and ID number never reach the log file, the event
    // reports or the crash reports, whether sent, answered or nested.
    void hiddenFieldsNeverLeave()
    {
        const QStringList secrets{QStringLiteral("tok-SECRET-stored"), QStringLiteral("654321"),
                                  QStringLiteral("110101199003070011"), QStringLiteral("tok-SECRET-nested"),
                                  QStringLiteral("tok-SECRET-answer")};
        m_env->logIn(77, secrets[0]);
        const QJsonObject body{
            {QStringLiteral("code"), secrets[1]},
            {QStringLiteral("id_card"), secrets[2]},
            {QStringLiteral("list"), QJsonArray{QJsonObject{{QStringLiteral("token"), secrets[3]}}}},
        };
        // A traced success that echoes a token, then a crash-reported refusal.
        m_api->answerJson(QStringLiteral("/v1/korvi/client/rename"),
                          R"({"ret":{"code":0},"body":{"token":"tok-SECRET-answer","uid":77}})");
        call(QStringLiteral("/v1/korvi/client/rename"), body);
        m_api->answerJson(applyPath, R"({"ret":{"code":3584441,"msg":"已占用"},"body":{"token":"tok-SECRET-answer"}})");
        call(applyPath, body);
        // The crash report may come in last; without this wait the loop below could miss it.
        QTRY_COMPARE(crashCount(), 1);

        QStringList outputs{m_env->logText(), m_env->sink.reports.join(QLatin1Char('\n'))};
        for (const StubHttpServer::Request& r : m_crash->requests())
            outputs << QString::fromUtf8(r.body);
        for (const QString& output : std::as_const(outputs)) {
            // An empty output would pass the search below without proving anything.
            QVERIFY(!output.isEmpty());
            for (const QString& secret : secrets)
                QVERIFY2(!output.contains(secret), qPrintable(secret + QStringLiteral(" in ") + output));
        }
        // What is needed to read the log stays: field names, outcome codes.
        QVERIFY(m_env->logText().contains(QStringLiteral("\"code\":\"***\"")));
        // The name code has two uses: the text sent in the body is masked, the number under ret is
        // the outcome and stays readable.
        QVERIFY(m_env->logText().contains(QStringLiteral("\"code\":3584441")));
        QVERIFY(m_env->logText().contains(QStringLiteral("\"id_card\":\"***\"")));
    }

    void getReturnsOnlySuccessfulAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("present");
        QTest::newRow("ret.code 0") << 200 << QByteArray(R"({"ret":{"code":0},"data":{"version":"2"}})") << true;
        QTest::newRow("ret.code 1") << 200 << QByteArray(R"({"ret":{"code":1},"data":{}})") << false;
        // ret.code is 0 here, so only the status can turn this answer down.
        QTest::newRow("status 404") << 404 << QByteArray(R"({"ret":{"code":0}})") << false;
        QTest::newRow("not JSON") << 200 << QByteArray("nope") << false;
    }

    void getReturnsOnlySuccessfulAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, present);
        m_api->answer(QStringLiteral("/check"), {status, reply, false});
        // The answer was staged for /check: the stub matches the path without the query.
        const std::optional<QJsonObject> answer = QCoro::waitFor(m_layer->get(QStringLiteral("/check?x=1")));
        QCOMPARE(answer.has_value(), present);
        if (present)
            QCOMPARE(*answer, json(reply));
        QCOMPARE(m_api->requests().first().method, QByteArray("GET"));
        // Unlike request(), get() sends no access key, and its failures stay silent: the "not
        // JSON" row, which gives a toast in failureTable, gives none here.
        QVERIFY(!m_api->requests().first().headers.contains("accesskey"));
        QVERIFY(m_env->feedback.toasts.isEmpty());
    }
};

HALVANE_TEST(RequestLayerTest);
#include "tst_request_layer.moc"
