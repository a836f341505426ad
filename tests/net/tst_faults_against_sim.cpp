/*
 * Runs the session's API calls against a simulator process that is told to fail in a chosen way,
 * and checks five effects of each failure: the result, the toasts, the log level, the number of
 * log lines and the crash reports. The table from sessionFunctions() drives the test, call() turns
 * a table name into the real API call, and expectedResult() gives the answer that the caller
 * should see. One simulator serves all rows; init() resets it, builds a new environment and logs
 * in before any fault is switched on. After the calls the test waits until the simulator answers
 * and the reports have settled, because only then are the crash counts final. RequestLayer,
 * CrashReporter and PreferenceStore are shared objects, so they are set up anew for each row.
 */
#include "test_registry.h"

#include "net_test_env.h"
#include "sim_process.h"

#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_account.h"
#include "net/api/api_activity.h"
#include "net/api/api_flow.h"
#include "net/api/api_login.h"
#include "net/api/api_update.h"
#include "net/crash/crash_reporter.h"
#include "net/request/request_layer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What an API function hands its caller.
enum class Shape { Answer, Body, UserInfo, Update };

// What the request layer makes of a fault.
enum class Outcome {
    NetworkError, // no usable answer: "网络异常", the network-error answer
    Status,       // HTTP status not 200: no toast, the empty answer
    Refusal,      // a failure code: its message, the empty answer
    LoggedOut,    // 3584901/3584909: no toast, the answer as it came
};

// The calls of a session, each with the path it posts to.
struct Function {
    QString name;
    QString path;
    // Selects the form of the substitute answer in expectedResult() and which part of a logged-out
    // answer is checked.
    Shape shape;
    bool quiet; // successes not traced, failures not crash-reported
};

// The order of the table matters, since results and toasts are matched to it by index. A new entry
// also needs a branch in call(), otherwise the run is aborted there. The path must be the one the
// function really requests: it selects the fault, the log lines and the crash reports.
const std::vector<Function>& sessionFunctions()
{
    static const std::vector<Function> functions{
        {u"checkwxqrcodeinfo"_s, u"/v1/korvi/client/checkwxqrcodeinfo"_s, Shape::Body, true},
        {u"checklogin"_s, u"/v1/korvi/client/checklogin"_s, Shape::Body, false},
        {u"getUserInfo"_s, u"/v1/korvi/client/getuserinfo"_s, Shape::UserInfo, true},
        {u"userconfig"_s, u"/v1/korvi/client/userconfig"_s, Shape::Body, true},
        {u"getBannerlist"_s, u"/v1/korvi/client/bannerlist"_s, Shape::Body, true},
        {u"getBizscenelist"_s, u"/v1/korvi/client/bizscenelist"_s, Shape::Body, true},
        {u"getZoreList"_s, u"/v1/korvi/client/zonelist"_s, Shape::Body, true},
        {u"toApplyRes"_s, u"/v1/korvi/client/applyresource"_s, Shape::Answer, false},
        {u"toStartFlow"_s, u"/v1/korvi/client/queryresource"_s, Shape::Body, false},
        {u"toEndFlow"_s, u"/v1/korvi/client/releaseresource"_s, Shape::Body, false},
        {u"getMall"_s, u"/v1/korvi/client/mall"_s, Shape::Body, true},
        {u"createqr"_s, u"/v1/korvi/client/nativeprepay"_s, Shape::Body, true},
        {u"getAccount"_s, u"/v1/korvi/client/account"_s, Shape::Body, true},
        {u"costHistory"_s, u"/v1/korvi/client/costhistory"_s, Shape::Body, true},
        {u"getOrderHistory"_s, u"/v1/korvi/client/orderhistory"_s, Shape::Body, true},
        {u"getcheckinlist"_s, u"/v1/korvi/client/getcheckinlist"_s, Shape::Body, true},
        {u"checkinprize"_s, u"/v1/korvi/client/checkinprize"_s, Shape::Body, true},
        {u"getinvitecodeFn"_s, u"/v1/korvi/client/getinvitecode"_s, Shape::Body, true},
        {u"getinviterecord"_s, u"/v1/korvi/client/getinviterecord"_s, Shape::Body, false},
        {u"userevent"_s, u"/v1/korvi/client/userevent"_s, Shape::Answer, false},
        {u"logout"_s, u"/v1/korvi/client/logout"_s, Shape::Body, false},
        {u"getUpdateInfo"_s, u"/v1/apk-config-manager/upgrade/info"_s, Shape::Update, false},
    };
    return functions;
}

// An optional without a value becomes Undefined and so stays distinct from an empty object. The
// refusal case of getUserInfo depends on that difference.
QJsonValue valueOf(const std::optional<QJsonObject>& result)
{
    return result ? QJsonValue(*result) : QJsonValue(QJsonValue::Undefined);
}

// Calls one API function with inputs that make it send its request.
QCoro::Task<QJsonValue> call(QString name)
{
    using namespace api;
    // These arguments are locals of the coroutine, so they stay alive while a call is suspended.
    // The name is passed by value for the same reason.
    const QJsonObject paging{{u"offset"_s, 0}, {u"limit"_s, 10}};
    const QJsonObject zone{{u"zone_id"_s, 301}};
    if (name == u"checkwxqrcodeinfo"_s)
        co_return co_await checkwxqrcodeinfo();
    if (name == u"checklogin"_s)
        co_return co_await checklogin();
    if (name == u"getUserInfo"_s)
        co_return valueOf(co_await getUserInfo());
    if (name == u"userconfig"_s)
        co_return co_await userconfig();
    if (name == u"getBannerlist"_s)
        co_return co_await getBannerlist();
    if (name == u"getBizscenelist"_s)
        co_return co_await getBizscenelist();
    if (name == u"getZoreList"_s)
        co_return valueOf(co_await getZoreList(QJsonValue(3)));
    // toApplyRes and toStartFlow return the map they sent along with the result; just the result
    // is compared here.
    if (name == u"toApplyRes"_s) {
        const QJsonObject apply{{u"zone_id"_s, 301}, {u"type"_s, 0}, {u"scene_type"_s, 3}};
        co_return (co_await toApplyRes(apply)).result;
    }
    if (name == u"toStartFlow"_s)
        co_return valueOf((co_await toStartFlow(zone)).result);
    if (name == u"toEndFlow"_s)
        co_return valueOf(co_await toEndFlow(zone));
    if (name == u"getMall"_s)
        co_return valueOf(co_await getMall());
    if (name == u"createqr"_s) {
        const QJsonObject sale{{u"sale_id"_s, 1}};
        co_return valueOf(co_await createqr(sale));
    }
    if (name == u"getAccount"_s)
        co_return valueOf(co_await getAccount(QJsonObject{}));
    if (name == u"costHistory"_s)
        co_return valueOf(co_await costHistory(paging));
    if (name == u"getOrderHistory"_s)
        co_return valueOf(co_await getOrderHistory(paging));
    if (name == u"getcheckinlist"_s)
        co_return co_await getcheckinlist();
    if (name == u"checkinprize"_s) {
        const QJsonObject prize{{u"prize_id"_s, 1}};
        co_return co_await checkinprize(prize);
    }
    if (name == u"getinvitecodeFn"_s)
        co_return co_await getinvitecodeFn();
    if (name == u"getinviterecord"_s)
        co_return co_await getinviterecord(paging);
    if (name == u"userevent"_s) {
        const QJsonObject event{{u"event"_s, 1}};
        co_return co_await userevent(event);
    }
    if (name == u"logout"_s)
        co_return valueOf(co_await logout());
    if (name == u"getUpdateInfo"_s)
        co_return co_await getUpdateInfo(u"1.0.0"_s, u"13800138000"_s);
    // Ends the whole test run, so a table entry without a branch above cannot pass as an empty
    // result.
    qFatal("unknown API function %s", qPrintable(name));
}

// The substitute answer the function gives its caller after that outcome.
QJsonValue expectedResult(Shape shape, Outcome outcome, int code)
{
    // For a refusal such as 3584403, userevent is expected to give {"body":{}}, getMall {} and
    // getUserInfo no value. After a network error the same three give
    // {"body":{"network_error":1}}, {"network_error":1} and {"code":-1}.
    const QJsonObject networkError{{u"network_error"_s, 1}};
    // The update check answers any failure with an empty object, whatever the outcome, so this
    // case comes before the others.
    if (shape == Shape::Update)
        return QJsonObject{};
    if (outcome == Outcome::NetworkError) {
        if (shape == Shape::Answer)
            return QJsonObject{{u"body"_s, networkError}};
        return shape == Shape::UserInfo ? QJsonObject{{u"code"_s, -1}} : networkError;
    }
    // Only a placeholder: failureContract() does not compare this number with the result but looks
    // for the code inside the answer.
    if (outcome == Outcome::LoggedOut) // the answer itself: checked by its code
        return code;
    if (shape == Shape::Answer)
        return QJsonObject{{u"body"_s, QJsonObject{}}};
    return shape == Shape::UserInfo ? QJsonValue(QJsonValue::Undefined) : QJsonValue(QJsonObject{});
}

QString levelOf(const QString& line)
{
    // The two markers differ in their spacing, with two blanks after [INFO], and must match the
    // log format exactly. A line with neither gives "other", which no expectation contains, so it
    // makes the check fail.
    if (line.contains(u" - [ERROR] >>> "_s))
        return u"error"_s;
    if (line.contains(u"- [INFO]  >>> "_s))
        return u"info"_s;
    return u"other"_s;
}

} // namespace

// The request layer's failure contract, end to end against korvi-sim's
// fault switches: for every call a session makes and every way the service
// can fail, what the caller gets back, the toast, the level of the log line
// and whether a crash report reaches the simulator.
class FaultsAgainstSimTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SimProcess> m_sim;
    // Replaced for each row, which also gives each row an empty log and toast list, while m_sim is
    // kept for the whole class.
    std::unique_ptr<NetTestEnv> m_env;

    void logIn(qint64 uid)
    {
        // Goes through the real login sequence: fetch a ticket, let the simulator scan it for this
        // user, then ask for the outcome. Each step needs the one before it, and the last one
        // supplies the uid and token that are stored for the later calls.
        const QJsonObject qr = QCoro::waitFor(api::getwxqrcodeForLogin());
        m_sim->admin(u"scan"_s, QJsonObject{{u"code"_s, qr.value(u"ticket"_s)}, {u"uid"_s, uid}});
        const QJsonObject login = QCoro::waitFor(api::checkwxqrcodeinfo());
        m_env->logIn(login.value(u"uid"_s).toInteger(), login.value(u"token"_s).toString());
    }

    // The simulator answers its operator again (after a refusal).
    bool simListens() { return !m_sim->adminGet(u"config"_s).isEmpty(); }

    // Crash reports the simulator holds, counted by the request URL they name.
    QHash<QString, int> crashesByUrl()
    {
        // JSON is nested as text twice here. The stored report has a "body" text that holds the
        // event, and the event's exception value is again a text, which holds the log line with
        // its "requesturl".
        QHash<QString, int> counts;
        const QJsonArray crashes = m_sim->adminGet(u"reports"_s).value(u"crashes"_s).toArray();
        for (const QJsonValue& crash : crashes) {
            const QJsonObject event = QJsonDocument::fromJson(crash.toObject().value(u"body"_s).toString().toUtf8())
                                          .object();
            const QString text = event.value(u"exception"_s)
                                     .toObject()
                                     .value(u"values"_s)
                                     .toArray()
                                     .first()
                                     .toObject()
                                     .value(u"value"_s)
                                     .toString();
            const QJsonObject line = QJsonDocument::fromJson(text.toUtf8()).object();
            ++counts[line.value(u"requesturl"_s).toString()];
        }
        return counts;
    }

    // The levels of the log lines that name this request URL.
    QStringList callLines(const QString& url) const
    {
        // The closing quote is part of the marker, so a URL matches only as a whole and not as the
        // beginning of a longer one.
        const QString marker = u">>> {\"requesturl\":\""_s + url + u'"';
        QStringList levels;
        for (const QString& line : m_env->logText().split(u'\n')) {
            if (line.contains(marker))
                levels << levelOf(line);
        }
        return levels;
    }

    // The fault is taken by value because the path is added to it, so one row's fault can be used
    // for many paths. The path "*" stands for the whole API server. A failing QVERIFY2 returns
    // from this helper only: the failure is recorded, but the caller carries on.
    void switchOn(const QString& path, QJsonObject fault)
    {
        fault.insert(u"path"_s, path);
        QVERIFY2(m_sim->admin(u"fault"_s, fault).value(u"ok"_s).toBool(), qPrintable(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, so a build without the simulator does
        // not count as failed.
        if (!SimProcess::available())
            QSKIP("korvi-sim is not built");
        m_sim = std::make_unique<SimProcess>();
        // The simulator gets the same access key that the environment's configuration puts into
        // the requests.
        QVERIFY(m_sim->start({u"--access-key"_s, QLatin1String(NetTestEnv::accessKey), u"--quiet"_s}));
    }

    void init()
    {
        // The crash counts checked later are totals held by the simulator, so reports of an
        // earlier row must not still be there.
        QVERIFY(!m_sim->admin(u"reset"_s, QJsonObject{}).isEmpty());
        m_env = std::make_unique<NetTestEnv>(NetTestEnv::Urls{
            m_sim->apiUrl(), m_sim->pushUrl(), m_sim->reportsUrl(u"/report"_s), m_sim->reportsUrl(u"/flowreport"_s)});
        RequestLayer::shared().useConfig(&m_env->config());
        RequestLayer::shared().setFeedback(&m_env->feedback);
        // Restores the default, because the row with the 12-second delay relies on the real
        // time-out running out first.
        RequestLayer::shared().setTimeout(RequestLayer::defaultTimeoutMs);
        // The address comes from the simulator itself, so the crash reports end up where
        // crashesByUrl() can read them.
        const QString dsn = m_sim->adminGet(u"config"_s).value(u"crash_dsn"_s).toString();
        CrashReporter::instance().init(dsn, u"test"_s, 1.0);
        // Without a stored net_type toStartFlow gives up before sending anything, and no fault
        // could reach it.
        PreferenceStore::instance().setValue(PrefKey::net_type, u"1"_s);
        // Must come after the configuration and before any fault. It already calls
        // checkwxqrcodeinfo once; being quiet, that success leaves no log line, which would
        // otherwise be counted as a second line for the same URL.
        logIn(10001);
        m_env->feedback.toasts.clear();
    }

    void cleanup()
    {
        // After a refusal row the simulator may still be turning connections away, and neither the
        // clearing below nor the next reset would get through.
        QVERIFY(QTest::qWaitFor([this] { return simListens(); }, 30000));
        // Faults are lifted first, then outstanding crash reports are given time to finish, and
        // only after that is the reporter switched off with an empty DSN. The environment goes
        // last, once the shared layer no longer points to it.
        m_sim->admin(u"fault"_s, QJsonObject{{u"clear"_s, true}});
        QVERIFY(settleReports(CrashReporter::instance()));
        CrashReporter::instance().init(QString(), QString(), 1.0);
        RequestLayer::shared().useConfig(nullptr);
        RequestLayer::shared().setFeedback(nullptr);
        m_env.reset();
    }

    void cleanupTestCase() { m_sim.reset(); }

    // One row per way to fail; every call of a session in each. Rows that
    // must wait (a refusal window, the real time-out) run their calls at
    // once and count the toasts together; the others run one call at a time.
    void failureContract_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        // The outcome travels as an int and is cast back to Outcome in failureContract().
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("together");

        const auto network = int(Outcome::NetworkError);
        // The window of 6 seconds has to cover all the calls, which works because they are started
        // together.
        QTest::newRow("connection refused")
            << QJsonObject{{u"kind"_s, u"refuse"_s}, {u"seconds"_s, 6}} << network << u"网络异常"_s << true;
        // The real 10-second time-out: the simulator answers after 12 s.
        QTest::newRow("silence until the time-out")
            << QJsonObject{{u"kind"_s, u"delay"_s}, {u"delay_ms"_s, 12000}} << network << u"网络异常"_s << true;
        QTest::newRow("HTTP 500") << QJsonObject{{u"kind"_s, u"status"_s}, {u"status"_s, 500}} << int(Outcome::Status)
                                  << QString() << false;
        QTest::newRow("not JSON") << QJsonObject{{u"kind"_s, u"not_json"_s}} << network << u"网络异常"_s << false;
        QTest::newRow("body cut mid-way") << QJsonObject{{u"kind"_s, u"cut"_s}} << network << u"网络异常"_s << false;
        QTest::newRow("connection closed") << QJsonObject{{u"kind"_s, u"close"_s}} << network << u"网络异常"_s << false;
        // These two codes tell that the login is no longer valid. They are logged as info, with no
        // toast and no crash report.
        for (const int code : {3584901, 3584909}) {
            QTest::addRow("code %d", code) << QJsonObject{{u"kind"_s, u"code"_s}, {u"code"_s, code}}
                                           << int(Outcome::LoggedOut) << QString() << false;
        }
        for (const int code : {3584403, 3584404, 3584405, 3584410, 3584415, 3584420, 3584430, 3584440, 3584441, 3584442,
                               3584450, 3584460, 3584470, 3584480}) {
            // Each code gets its own message, for example "拒绝 3584403", so a matching toast proves
            // that the text came from this answer and is not a fixed one.
            const QString msg = u"拒绝 %1"_s.arg(code);
            QTest::addRow("code %d", code) << QJsonObject{{u"kind"_s, u"code"_s}, {u"code"_s, code}, {u"msg"_s, msg}}
                                           << int(Outcome::Refusal) << msg << false;
        }
        // With an empty message the user still has to see something, so the general text "请求错误" is
        // expected.
        QTest::newRow("code 3584400 without a message")
            << QJsonObject{{u"kind"_s, u"code"_s}, {u"code"_s, 3584400}, {u"msg"_s, QString()}} << int(Outcome::Refusal)
            << u"请求错误"_s << false;
    }

    void failureContract()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, outcome);
        QFETCH(QString, toast);
        QFETCH(bool, together);
        const Outcome expected = Outcome(outcome);
        // Rows whose fault carries no code give 0 here, and the value is then not used.
        const int code = fault.value(u"code"_s).toInt();
        const auto& functions = sessionFunctions();

        // results[i] belongs to functions[i] in both branches. toasts is filled only when the
        // calls run one by one, since a toast cannot be matched to its call when all of them run
        // together.
        std::vector<QJsonValue> results;
        std::vector<QStringList> toasts;
        if (together) {
            // A refusal stops the whole API server; anything else goes on the
            // calls' own paths, so the crash reports still land.
            if (fault.value(u"kind"_s) == u"refuse"_s) {
                switchOn(u"*"_s, fault);
            } else {
                for (const Function& f : functions)
                    switchOn(f.path, fault);
            }
            // The tasks start as they are created, so all of them are under way before the first
            // wait. The time-out is then spent about once, instead of 22 times 10 seconds one
            // after the other.
            std::vector<QCoro::Task<QJsonValue>> calls;
            for (const Function& f : functions)
                calls.push_back(call(f.name));
            for (auto& running : calls)
                results.push_back(QCoro::waitFor(std::move(running)));
        } else {
            for (const Function& f : functions) {
                // The fault is set for this call's path just before the call, and the toast list
                // is emptied so that the copy taken afterwards holds this call's toasts alone.
                switchOn(f.path, fault);
                m_env->feedback.toasts.clear();
                results.push_back(QCoro::waitFor(call(f.name)));
                toasts.push_back(m_env->feedback.toasts);
            }
        }
        // The order counts here: the simulator has to answer again, then the reports still on
        // their way must finish, and only then can the crash list be read. Reading it earlier
        // would give counts that are too low.
        QVERIFY(QTest::qWaitFor([this] { return simListens(); }, 30000));
        QVERIFY(settleReports(CrashReporter::instance()));
        const QHash<QString, int> crashes = crashesByUrl();

        int toastsExpected = 0;
        for (std::size_t i = 0; i < functions.size(); ++i) {
            const Function& f = functions[i];
            // The full URL is the key that links a call to its log lines and to its crash reports.
            const QString url = m_sim->apiUrl(f.path);
            const bool contract = f.shape != Shape::Update; // the update check is a plain GET
            const QJsonValue want = expectedResult(f.shape, expected, code);
            const QJsonValue& got = results[i];
            // Text for a failure message. The result is wrapped in an array because a
            // QJsonDocument can hold only an object or an array, not a bare or undefined value.
            const QString where = f.name + u": "_s + QString::fromUtf8(QJsonDocument(QJsonArray{got}).toJson());
            if (expected == Outcome::LoggedOut && contract) {
                const QJsonObject answer = got.toObject();
                // Where the code is found depends on the shape: getUserInfo returns the ret map
                // itself, so the code is at the top level, whereas toApplyRes and userevent return
                // the whole answer with the code under "ret".
                const QJsonObject ret = f.shape == Shape::UserInfo ? answer : answer.value(u"ret"_s).toObject();
                if (f.shape == Shape::Body)
                    QVERIFY2(answer.isEmpty(), qPrintable(where)); // the refusal's empty body
                else
                    QVERIFY2(ret.value(u"code"_s).toInt() == code, qPrintable(where));
            } else {
                // Compared as QJsonValue, so an undefined result matches only an undefined
                // expectation and not an empty object.
                QVERIFY2(got == want, qPrintable(where));
            }

            const bool toasted = contract && !toast.isEmpty();
            // Counts the toasts for the rows that run together. With 22 functions of which the
            // update check shows none, a refused connection must give 21.
            toastsExpected += toasted ? 1 : 0;
            if (!together)
                QVERIFY2(toasts[i] == (toasted ? QStringList{toast} : QStringList{}),
                         qPrintable(where + toasts[i].join(u',')));

            const QString level = expected == Outcome::LoggedOut ? u"info"_s : u"error"_s;
            // The list is compared as a whole, so exactly one line of the right level is required;
            // a second line for the same call fails as well. The update check must leave none.
            QVERIFY2(callLines(url) == (contract ? QStringList{level} : QStringList{}),
                     qPrintable(where + callLines(url).join(u',')));
            // A report is due only for calls that are not quiet. After an HTTP 500, for example,
            // toEndFlow must have left one report and getMall none, while a logged-out answer
            // gives no report for either.
            const bool captured = contract && !f.quiet && expected != Outcome::LoggedOut;
            QVERIFY2(crashes.value(url) == (captured ? 1 : 0), qPrintable(where + QString::number(crashes.value(url))));
        }
        // Which call showed which toast is unknown here, but all must carry the same text, so a
        // list of equal entries with the right length is enough.
        if (together)
            QCOMPARE(m_env->feedback.toasts, QStringList(toastsExpected, toast));
    }
};

HALVANE_TEST(FaultsAgainstSimTest);
#include "tst_faults_against_sim.moc"
