/*
 * Calls API functions by name from a table and compares each result with the shape given in its
 * row. For a row, outcomes lets prepareSuccess stage the input, run make the call, and then
 * repeats the call under a staged refusal and a staged delay. m_map and m_smsCode carry the input
 * from one helper to the other. One simulator process serves the whole class, while init resets it
 * and builds a new NetTestEnv for each row. The request layer is shared and points into that
 * environment, so cleanup detaches it first.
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
#include "net/request/request_layer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// A missing result becomes Undefined, which is not equal to an empty object, so the checks can
// tell the two apart.
QJsonValue valueOf(const std::optional<QJsonObject>& result)
{
    return result ? QJsonValue(*result) : QJsonValue(QJsonValue::Undefined);
}

} // namespace

// Every API function against the real simulator: what it returns for a
// success, a refusal and a network failure, and one toast per failure.
class ApiAgainstSimTest : public QObject {
    Q_OBJECT

    enum class Shape { Answer, Body, BodyOrEmpty, UserInfo, Update };

    // Started once in initTestCase. Its state carries over between calls, which is why init and
    // outcomes send it a reset.
    std::unique_ptr<SimProcess> m_sim;
    // Owns the configuration and the feedback object that the request layer points at between init
    // and cleanup.
    std::unique_ptr<NetTestEnv> m_env;

    // Logs in by QR code: fetches a ticket, has the simulator scan it as the given uid, asks for
    // the outcome and stores the uid and token it returns. The scan needs the ticket of the first
    // call, so the order is fixed. These are real API calls, and any toast they cause lands in
    // m_env->feedback, so callers clear the toasts afterwards.
    void logIn(qint64 uid)
    {
        const QJsonObject qr = QCoro::waitFor(api::getwxqrcodeForLogin());
        QJsonObject scan{{QStringLiteral("code"), qr.value(QStringLiteral("ticket"))}, {QStringLiteral("uid"), uid}};
        m_sim->admin(QStringLiteral("scan"), scan);
        const QJsonObject login = QCoro::waitFor(api::checkwxqrcodeinfo());
        m_env->logIn(login.value(QStringLiteral("uid")).toInteger(), login.value(QStringLiteral("token")).toString());
    }

    // Applies for a resource in zone 101 and then has the simulator make it ready. The uid 10001
    // must be the user who is logged in, as init arranges. The returned object is the input for
    // the flow calls.
    QJsonObject heldReadyResource()
    {
        QJsonObject apply{
            {QStringLiteral("zone_id"), 101}, {QStringLiteral("type"), 0}, {QStringLiteral("scene_type"), 1}};
        QCoro::waitFor(api::toApplyRes(apply));
        m_sim->admin(QStringLiteral("resource"),
                     QJsonObject{{QStringLiteral("uid"), 10001}, {QStringLiteral("action"), QStringLiteral("ready")}});
        return QJsonObject{{QStringLiteral("zone_id"), 101}};
    }

    // Runs one API function with the inputs prepared for it.
    QJsonValue run(const QString& name)
    {
        using namespace api;
        // Functions that return an optional go through valueOf; the others return an object that
        // converts to QJsonValue by itself.
        if (name == QLatin1String("getwxqrcodeForLogin"))
            return QCoro::waitFor(getwxqrcodeForLogin());
        if (name == QLatin1String("getwxqrcode"))
            return QCoro::waitFor(getwxqrcode());
        if (name == QLatin1String("checkwxqrcodeinfo"))
            return QCoro::waitFor(checkwxqrcodeinfo());
        if (name == QLatin1String("checklogin"))
            return QCoro::waitFor(checklogin());
        if (name == QLatin1String("getUserInfo"))
            return valueOf(QCoro::waitFor(getUserInfo()));
        if (name == QLatin1String("logout"))
            return valueOf(QCoro::waitFor(logout()));
        if (name == QLatin1String("getcaptcha"))
            return QCoro::waitFor(getcaptcha(QStringLiteral("13700137000"), 0));
        // The code is read from the simulator in prepareSuccess. The failing calls later in the
        // row send the same code again, since the staged fault decides their result.
        if (name == QLatin1String("checkcaptcha"))
            return QCoro::waitFor(checkcaptcha(QStringLiteral("13700137000"), m_smsCode, 0));
        if (name == QLatin1String("handleIdentity"))
            return QCoro::waitFor(handleIdentity(QStringLiteral("张三"), QStringLiteral("11010519491231002X")));
        if (name == QLatin1String("getBizscenelist"))
            return QCoro::waitFor(getBizscenelist());
        if (name == QLatin1String("getZoreList"))
            return valueOf(QCoro::waitFor(getZoreList(QJsonValue(1))));
        // Only the result member of what comes back is checked. Here it converts directly, while
        // that of toStartFlow is optional and needs valueOf.
        if (name == QLatin1String("toApplyRes"))
            return QCoro::waitFor(toApplyRes(m_map)).result;
        if (name == QLatin1String("toStartFlow"))
            return valueOf(QCoro::waitFor(toStartFlow(m_map)).result);
        if (name == QLatin1String("toEndFlow"))
            return valueOf(QCoro::waitFor(toEndFlow(m_map)));
        if (name == QLatin1String("userevent"))
            return QCoro::waitFor(userevent(QJsonObject{{QStringLiteral("event"), 1}}));
        if (name == QLatin1String("userconfig"))
            return QCoro::waitFor(userconfig());
        if (name == QLatin1String("getBannerlist"))
            return QCoro::waitFor(getBannerlist());
        // The qualifier keeps this apart from the C library function rename().
        if (name == QLatin1String("rename"))
            return valueOf(
                QCoro::waitFor(api::rename(QJsonObject{{QStringLiteral("new_name"), QStringLiteral("阿青")}})));
        if (name == QLatin1String("getMall"))
            return valueOf(QCoro::waitFor(getMall()));
        if (name == QLatin1String("createqr"))
            return valueOf(QCoro::waitFor(createqr(m_map)));
        if (name == QLatin1String("getAccount"))
            return valueOf(QCoro::waitFor(getAccount(QJsonObject{})));
        if (name == QLatin1String("costHistory"))
            return valueOf(QCoro::waitFor(costHistory(m_map)));
        if (name == QLatin1String("getOrderHistory"))
            return valueOf(QCoro::waitFor(getOrderHistory(m_map)));
        if (name == QLatin1String("cdkey"))
            return QCoro::waitFor(cdkey(QJsonObject{{QStringLiteral("cdkey"), QStringLiteral("KORVI-WELCOME-2024")}}));
        if (name == QLatin1String("getcheckinlist"))
            return QCoro::waitFor(getcheckinlist());
        if (name == QLatin1String("checkinprize"))
            return QCoro::waitFor(checkinprize(m_map));
        if (name == QLatin1String("getinvitecodeFn"))
            return QCoro::waitFor(getinvitecodeFn());
        if (name == QLatin1String("checkinvitecode"))
            return QCoro::waitFor(
                checkinvitecode(QJsonObject{{QStringLiteral("invite_code"), QStringLiteral("LXZ888")}}));
        if (name == QLatin1String("getinviterecord"))
            return QCoro::waitFor(getinviterecord(m_map));
        if (name == QLatin1String("kickuser"))
            return QCoro::waitFor(kickuser(QJsonObject{{QStringLiteral("token"), QStringLiteral("none")}}));
        if (name == QLatin1String("getUpdateInfo"))
            return QCoro::waitFor(getUpdateInfo(QStringLiteral("1.0.0"), QStringLiteral("13800138000")));
        // qFatal ends the process, so a row added to outcomes_data without a branch here stops the
        // run and cannot pass unnoticed.
        qFatal("unknown API function %s", qPrintable(name));
    }

    // Sets up what a successful call of `name` needs.
    void prepareSuccess(const QString& name)
    {
        // Starts empty so that no input from an earlier row reaches this one.
        m_map = QJsonObject{};
        const QJsonObject paging{{QStringLiteral("offset"), 0}, {QStringLiteral("limit"), 10}};
        if (name == QLatin1String("checkcaptcha")) {
            // A code has to be requested before there is one to read. The test then gets it from
            // the simulator's admin side, as no phone is involved.
            QCoro::waitFor(api::getcaptcha(QStringLiteral("13700137000"), 0));
            m_smsCode = m_sim->adminGet(QStringLiteral("sms?phone=13700137000"))
                            .value(QStringLiteral("code"))
                            .toString();
        } else if (name == QLatin1String("handleIdentity")) {
            // Replaces the login of user 10001 made by init, so the identity call goes out as user
            // 10004.
            logIn(10004);
        } else if (name == QLatin1String("toApplyRes")) {
            m_map = QJsonObject{
                {QStringLiteral("zone_id"), 101}, {QStringLiteral("type"), 0}, {QStringLiteral("scene_type"), 1}};
        } else if (name == QLatin1String("toStartFlow") || name == QLatin1String("toEndFlow")) {
            // Both flow functions share this set-up, so toEndFlow runs with a ready resource but
            // without a toStartFlow call before it.
            PreferenceStore::instance().setValue(PrefKey::net_type, QStringLiteral("1"));
            m_map = heldReadyResource();
        } else if (name == QLatin1String("createqr")) {
            // The id comes from the list the simulator offers, so no fixed number has to be kept
            // in step with it. If the list were empty, first() would give an undefined value and
            // the map would hold no sale_id at all.
            const QJsonObject mall = QCoro::waitFor(api::getMall()).value_or(QJsonObject{});
            m_map = QJsonObject{
                {QStringLiteral("sale_id"),
                 mall.value(QStringLiteral("sku_list")).toArray().first().toObject().value(QStringLiteral("id"))}};
        } else if (name == QLatin1String("checkinprize")) {
            // The first listed prize is used for the same reason as the first sale id above.
            const QJsonObject list = QCoro::waitFor(api::getcheckinlist());
            m_map = QJsonObject{{QStringLiteral("prize_id"),
                                 list.value(QStringLiteral("checkin_list"))
                                     .toArray()
                                     .first()
                                     .toObject()
                                     .value(QStringLiteral("prize_id"))}};
        } else if (name == QLatin1String("getUpdateInfo")) {
            // The row looks for a version key in the result, so an update has to be on offer.
            m_sim->admin(QStringLiteral("update"), QJsonObject{{QStringLiteral("enabled"), true}});
        } else if (name == QLatin1String("costHistory") || name == QLatin1String("getOrderHistory")
                   || name == QLatin1String("getinviterecord")) {
            // The paged calls ask for the first page: offset 0 and a limit of 10.
            m_map = paging;
        }
    }

    // Input for the next run(). outcomes empties it again before the failing calls.
    QJsonObject m_map;
    QString m_smsCode;

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the test functions of the class too, so a build without the
        // simulator does not count as a failure.
        if (!SimProcess::available())
            QSKIP("korvi-sim is not built");
        m_sim = std::make_unique<SimProcess>();
        // The same key goes into the client configuration in NetTestEnv, so both sides agree on
        // it.
        QVERIFY(m_sim->start({QStringLiteral("--access-key"), QLatin1String(NetTestEnv::accessKey)}));
    }

    // Runs before each row, and its order matters. The reset precedes the login, so that the login
    // is made on the fresh state. The environment must exist before the request layer is given its
    // configuration and feedback, and logIn comes after that because it already sends requests
    // through the layer.
    void init()
    {
        m_sim->admin(QStringLiteral("reset"), QJsonObject{});
        m_env = std::make_unique<NetTestEnv>(NetTestEnv::Urls{m_sim->apiUrl(), m_sim->pushUrl(),
                                                              m_sim->reportsUrl(QStringLiteral("/report")),
                                                              m_sim->reportsUrl(QStringLiteral("/flowreport"))});
        RequestLayer::shared().useConfig(&m_env->config());
        RequestLayer::shared().setFeedback(&m_env->feedback);
        RequestLayer::shared().setTimeout(RequestLayer::defaultTimeoutMs);
        logIn(10001);
        // Drops whatever the login may have shown, so a row starts with an empty list.
        m_env->feedback.toasts.clear();
    }

    void cleanup()
    {
        // The shared layer outlives m_env, so its pointers are cleared before reset() frees what
        // they point at. The time-out goes back to the default here because outcomes shortens it,
        // and cleanup runs even when a check has ended the row early.
        RequestLayer::shared().useConfig(nullptr);
        RequestLayer::shared().setFeedback(nullptr);
        RequestLayer::shared().setTimeout(RequestLayer::defaultTimeoutMs);
        m_env.reset();
    }

    void cleanupTestCase() { m_sim.reset(); }

    void outcomes_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("successKey"); // a key a success result has; "-" = no success row
        // shape tells how a function reports a refusal or a network failure, as the switches in
        // outcomes spell out. An empty successKey still demands an object without network_error,
        // but names no key to look for.
        const struct {
            const char* name;
            Shape shape;
            const char* successKey;
        } functions[] = {
            {"getwxqrcodeForLogin", Shape::BodyOrEmpty, "ticket"},
            {"getwxqrcode", Shape::BodyOrEmpty, "ticket"},
            {"checkwxqrcodeinfo", Shape::BodyOrEmpty, "uid"},
            {"checklogin", Shape::BodyOrEmpty, "token"},
            {"getUserInfo", Shape::UserInfo, "uid"},
            {"logout", Shape::Body, ""},
            {"kickuser", Shape::Answer, "-"},
            {"getcaptcha", Shape::Answer, "ret"},
            {"checkcaptcha", Shape::Answer, "ret"},
            {"handleIdentity", Shape::Answer, "ret"},
            {"getBizscenelist", Shape::BodyOrEmpty, "list"},
            {"getZoreList", Shape::Body, ""},
            {"toApplyRes", Shape::Answer, "ret"},
            {"toStartFlow", Shape::Body, "flow_id"},
            {"toEndFlow", Shape::Body, ""},
            {"userevent", Shape::Answer, "ret"},
            {"userconfig", Shape::BodyOrEmpty, ""},
            {"getBannerlist", Shape::BodyOrEmpty, ""},
            {"rename", Shape::Body, ""},
            {"getMall", Shape::Body, "sku_list"},
            {"createqr", Shape::Body, "order_id"},
            {"getAccount", Shape::Body, ""},
            {"costHistory", Shape::Body, ""},
            {"getOrderHistory", Shape::Body, ""},
            {"cdkey", Shape::Answer, "ret"},
            {"getcheckinlist", Shape::BodyOrEmpty, "checkin_list"},
            {"checkinprize", Shape::BodyOrEmpty, ""},
            {"getinvitecodeFn", Shape::BodyOrEmpty, ""},
            {"checkinvitecode", Shape::BodyOrEmpty, "-"},
            {"getinviterecord", Shape::BodyOrEmpty, ""},
            {"getUpdateInfo", Shape::Update, "version"},
        };
        // The shape travels as an int, so the private enum need not be known to Qt's meta-type
        // system; outcomes casts it back.
        for (const auto& f : functions)
            QTest::newRow(f.name) << QString::fromLatin1(f.name) << int(f.shape) << QString::fromLatin1(f.successKey);
    }

    void outcomes()
    {
        QFETCH(QString, function);
        QFETCH(int, shape);
        QFETCH(QString, successKey);
        const Shape s = Shape(shape);

        // Success.
        if (successKey != QLatin1String("-")) {
            prepareSuccess(function);
            // Preparation may call the API itself, and only toasts of the call under test should
            // count.
            m_env->feedback.toasts.clear();
            const QJsonValue result = run(function);
            QVERIFY2(m_env->feedback.toasts.isEmpty(), qPrintable(m_env->feedback.toasts.join(QLatin1Char(','))));
            QVERIFY2(result.isObject(), qPrintable(function));
            const QJsonObject object = result.toObject();
            QVERIFY(!object.contains(QStringLiteral("network_error")));
            // toInt(-1) turns a missing or non-numeric code into -1, so an answer without ret
            // cannot pass for a success with code 0.
            if (s == Shape::Answer)
                QCOMPARE(object.value(QStringLiteral("ret")).toObject().value(QStringLiteral("code")).toInt(-1), 0);
            if (!successKey.isEmpty())
                QVERIFY2(object.contains(successKey), QJsonDocument(object).toJson().constData());
            // The successful call may have changed the simulator's state or ended the session, as
            // logout does. The failing calls therefore begin with a reset and a new login.
            m_sim->admin(QStringLiteral("reset"), QJsonObject{});
            logIn(10001);
        }

        // A refusal: the message is shown once and the caller gets the empty shape.
        m_sim->admin(QStringLiteral("fault"),
                     QJsonObject{{QStringLiteral("path"), QStringLiteral("*")},
                                 {QStringLiteral("kind"), QStringLiteral("code")},
                                 {QStringLiteral("code"), 3584470},
                                 {QStringLiteral("msg"), QStringLiteral("暂不可用")}});
        m_env->feedback.toasts.clear();
        // The fault is staged for path *, so the result does not depend on the input and an empty
        // map will do.
        m_map = QJsonObject{};
        PreferenceStore::instance().setValue(PrefKey::net_type, QStringLiteral("1"));
        const QJsonValue refused = run(function);
        const QJsonObject emptyAnswer{{QStringLiteral("body"), QJsonObject{}}};
        // A refused Answer has no ret left, just {"body":{}}. Body, BodyOrEmpty and Update give
        // {}. UserInfo gives no value at all, which valueOf has turned into Undefined.
        switch (s) {
        case Shape::Answer:
            QCOMPARE(refused, QJsonValue(emptyAnswer));
            break;
        case Shape::Body:
        case Shape::BodyOrEmpty:
        case Shape::Update:
            QCOMPARE(refused, QJsonValue(QJsonObject{}));
            break;
        case Shape::UserInfo:
            QVERIFY(refused.isUndefined());
            break;
        }
        // Comparing the whole list checks the text and the count at once, so a second toast would
        // fail too. Update is the exception: a failed update check must show nothing.
        QCOMPARE(m_env->feedback.toasts, s == Shape::Update ? QStringList{} : QStringList{QStringLiteral("暂不可用")});

        // A network failure (no answer in time): "网络异常" once, the network-error shape.
        m_sim->admin(QStringLiteral("fault"),
                     QJsonObject{{QStringLiteral("path"), QStringLiteral("*")},
                                 {QStringLiteral("kind"), QStringLiteral("delay")},
                                 {QStringLiteral("delay_ms"), 1500}});
        // The staged delay of 1500 ms is five times this limit, so the client gives up well before
        // the answer comes.
        RequestLayer::shared().setTimeout(300);
        m_env->feedback.toasts.clear();
        const QJsonValue failed = run(function);
        const QJsonObject networkError{{QStringLiteral("network_error"), 1}};
        // The network_error mark sits where the payload would be: inside body for Answer, at the
        // top level for Body and BodyOrEmpty. UserInfo gives {"code":-1}, which differs from the
        // Undefined of a refusal. Update gives {} in both cases, so its caller cannot tell them
        // apart.
        switch (s) {
        case Shape::Answer:
            QCOMPARE(failed, QJsonValue(QJsonObject{{QStringLiteral("body"), networkError}}));
            break;
        case Shape::Body:
        case Shape::BodyOrEmpty:
            QCOMPARE(failed, QJsonValue(networkError));
            break;
        case Shape::UserInfo:
            QCOMPARE(failed, QJsonValue(QJsonObject{{QStringLiteral("code"), -1}}));
            break;
        case Shape::Update:
            QCOMPARE(failed, QJsonValue(QJsonObject{}));
            break;
        }
        QCOMPARE(m_env->feedback.toasts, s == Shape::Update ? QStringList{} : QStringList{QStringLiteral("网络异常")});
        // Lifts the delay so that it does not slow down requests made after this row.
        m_sim->adminDelete(QStringLiteral("fault?path=*"));
    }
};

HALVANE_TEST(ApiAgainstSimTest);
#include "tst_api_against_sim.moc"
