/*
 * Calls the API functions against a local stub HTTP server and checks the JSON, header and query
 * that arrive there, as well as what the caller gets back. Each test starts with a fresh server
 * and environment, which init() connects to the shared RequestLayer along with a stored login of
 * user 42 and token "tok-stored". Tests run a call to its end with QCoro::waitFor and then read
 * the recorded request from the stub. Because RequestLayer is shared and is handed pointers to the
 * environment's parts, cleanup() has to detach them before the environment goes.
 */
#include "test_registry.h"

#include "net_test_env.h"
#include "stub_http_server.h"

#include "core/state/global_state.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_flow.h"
#include "net/api/api_login.h"
#include "net/api/api_update.h"
#include "net/request/request_layer.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

// What the API functions put into their requests and into the caller's map.
class ApiBodiesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StubHttpServer> m_api;
    // Built from the stub server's URL, so it is created after m_api and released before it.
    std::unique_ptr<NetTestEnv> m_env;

    // Gives the body of the latest request to this path. If none arrived the result is an empty
    // object, so a request that was not sent shows up as a failed comparison instead of a read
    // past the end of an empty list.
    QJsonObject sentBody(const QString& path) const
    {
        const auto requests = m_api->requestsTo(path);
        return requests.isEmpty() ? QJsonObject{} : QJsonDocument::fromJson(requests.last().body).object();
    }

private Q_SLOTS:
    void init()
    {
        // The server must exist first, since its URL goes into the configuration that the
        // environment builds. The login comes last and supplies the uid 42 and the token that
        // later checks expect.
        m_api = std::make_unique<StubHttpServer>();
        m_env = std::make_unique<NetTestEnv>(NetTestEnv::Urls{m_api->url(), {}, {}, {}});
        RequestLayer::shared().useConfig(&m_env->config());
        RequestLayer::shared().setFeedback(&m_env->feedback);
        m_env->logIn(42, QStringLiteral("tok-stored"));
    }

    void cleanup()
    {
        // The shared layer outlives each test. Its pointers to the configuration and the feedback
        // are cleared while both objects still exist, and only then are these destroyed.
        RequestLayer::shared().useConfig(nullptr);
        RequestLayer::shared().setFeedback(nullptr);
        m_env.reset();
        m_api.reset();
    }

    // The login code is asked for as user 0 whatever is stored; the binding
    // code carries the stored user.
    void qrcodeBodies_data()
    {
        QTest::addColumn<bool>("forLogin");
        QTest::addColumn<int>("uid");
        QTest::newRow("login code") << true << 0;
        QTest::newRow("binding code") << false << 42;
    }

    void qrcodeBodies()
    {
        QFETCH(bool, forLogin);
        QFETCH(int, uid);
        QCoro::waitFor(forLogin ? api::getwxqrcodeForLogin() : api::getwxqrcode());
        // The whole object is compared, so a field too many fails the test just like a missing or
        // wrong one. The uid is a JSON number: 0 for the login code, 42 for the binding code.
        const QJsonObject expected{
            {QStringLiteral("flow_id"), GlobalState::flowId()},
            {QStringLiteral("uid"), uid},
            {QStringLiteral("uuid"), GlobalState::uuid()},
            {QStringLiteral("access_key"), QLatin1String(NetTestEnv::accessKey)},
            {QStringLiteral("setup_channel"), QLatin1String(NetTestEnv::clientKey)},
        };
        QCOMPARE(sentBody(QStringLiteral("/v1/korvi/client/getwxqrcode")), expected);
    }

    void zoneListSceneType_data()
    {
        QTest::addColumn<QJsonValue>("sceneType");
        QTest::addColumn<bool>("sent");
        // A default QJsonValue is null. Null and the empty text both mean that no scene was
        // chosen, and the field is then left out of the body altogether instead of being sent
        // empty.
        QTest::newRow("absent") << QJsonValue() << false;
        QTest::newRow("empty text") << QJsonValue(QString()) << false;
        QTest::newRow("a scene") << QJsonValue(2) << true;
    }

    void zoneListSceneType()
    {
        QFETCH(QJsonValue, sceneType);
        QFETCH(bool, sent);
        QCoro::waitFor(api::getZoreList(sceneType));
        const QJsonObject body = sentBody(QStringLiteral("/v1/korvi/client/zonelist"));
        QCOMPARE(body.value(QStringLiteral("access_key")).toString(), QLatin1String(NetTestEnv::accessKey));
        QCOMPARE(body.contains(QStringLiteral("scene_type")), sent);
        // Without the field there is no value to compare; the contains() check above already
        // covers that case. When sent, the value keeps its JSON type, so the number 2 must not
        // arrive as the text "2".
        if (sent)
            QCOMPARE(body.value(QStringLiteral("scene_type")), sceneType);
    }

    // kickuser sends the token of the account being logged in, not the stored one.
    void kickuserSendsTheGivenToken()
    {
        // The given map carries only the new token. The uid 42 in the body comes from the stored
        // login, and the authorization header still holds the stored token, so the two tokens
        // differ within one request.
        QCoro::waitFor(api::kickuser(QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-new")}}));
        const auto requests = m_api->requestsTo(QStringLiteral("/v1/korvi/client/kickuser"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(requests.first().body).object(),
                 (QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-new")}, {QStringLiteral("uid"), 42}}));
        QCOMPARE(requests.first().headers.value("authorization"), QByteArray("tok-stored"));
    }

    // The fields a function adds come back with its result, in the map it sent.
    void addedFieldsComeBackWithTheResult()
    {
        // The preference is stored as the text "2", but toStartFlow has to send the number 2. Both
        // the returned map and the body on the wire are checked for the number.
        PreferenceStore::instance().setValue(PrefKey::net_type, QStringLiteral("2"));
        const QJsonObject zone{{QStringLiteral("zone_id"), 101}};
        const ApiReply<QJsonObject> applied = QCoro::waitFor(api::toApplyRes(zone));
        // zone holds just zone_id, so an access_key in sent shows that the function returns its
        // completed copy and not the caller's original map.
        QCOMPARE(applied.sent.value(QStringLiteral("access_key")).toString(), QLatin1String(NetTestEnv::accessKey));
        QCOMPARE(applied.sent.value(QStringLiteral("zone_id")), QJsonValue(101));
        const ApiReply<std::optional<QJsonObject>> started = QCoro::waitFor(api::toStartFlow(zone));
        QCOMPARE(started.sent.value(QStringLiteral("net_type")), QJsonValue(2));
        QCOMPARE(sentBody(QStringLiteral("/v1/korvi/client/queryresource")).value(QStringLiteral("net_type")),
                 QJsonValue(2));
    }

    // While the configuration is still loading the call waits; a caller that
    // reuses (or loses) its map meanwhile neither changes what is sent nor gets
    // the added field written into whatever lives there now.
    void callersMapIsNotTouchedAfterTheWait()
    {
        // The directory and the file in it are removed when this object goes out of scope, so it
        // has to live as long as the configuration that reads from it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("config.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("server_url"), m_api->url()},
                                             {QStringLiteral("access_key"), QStringLiteral("late-access")},
                                             {QStringLiteral("client_key"), QStringLiteral("CK1")},
                                             {QStringLiteral("bit_rate"), QJsonArray{}},
                                             {QStringLiteral("updater_version"), QStringLiteral("1.0.0")}})
                       .toJson());
        // Closing flushes the buffered text to disk; before that the configuration could read an
        // incomplete file.
        file.close();
        // The supplied command sleeps 20 ms before it gives its result, which keeps the
        // configuration loading when toApplyRes is called below. That creates the wait this test
        // is about.
        ClientConfig loadingLate(path, [](QStringList) -> QCoro::Task<RegCommandResult> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            co_return RegCommandResult{1, QString()};
        });
        RequestLayer::shared().useConfig(&loadingLate);

        QJsonObject map{{QStringLiteral("zone_id"), 101}};
        // A QCoro task starts running at once and goes on to its first suspension, so the call is
        // already waiting for the configuration when map is overwritten two lines further down.
        auto pending = api::toApplyRes(map);
        const QJsonObject reused{{QStringLiteral("page"), 3}};
        map = reused;
        QCoro::waitFor(std::move(pending));
        // loadingLate is a local object, so the shared layer must stop pointing to it before this
        // function returns. Doing it ahead of the comparisons matters, because a failed QCOMPARE
        // leaves the function immediately.
        RequestLayer::shared().useConfig(&m_env->config());

        QCOMPARE(map, reused);
        // The key "late-access" exists only in the file written above, so it proves that the
        // request waited for that configuration. The zone_id is from the map as it was at the time
        // of the call, and nothing of "page" appears.
        QCOMPARE(sentBody(QStringLiteral("/v1/korvi/client/applyresource")),
                 (QJsonObject{{QStringLiteral("zone_id"), 101},
                              {QStringLiteral("access_key"), QStringLiteral("late-access")},
                              {QStringLiteral("uid"), 42}}));
    }

    void startFlowNeedsAStoredNetType_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("nothing stored") << QString();
        QTest::newRow("not a number") << QStringLiteral("fast");
    }

    void startFlowNeedsAStoredNetType()
    {
        QFETCH(QString, stored);
        // The empty row stands for a preference that is absent, so the key is removed instead of
        // being stored as empty text.
        if (stored.isEmpty())
            PreferenceStore::instance().remove(PrefKey::net_type);
        else
            PreferenceStore::instance().setValue(PrefKey::net_type, stored);
        QJsonObject start{{QStringLiteral("zone_id"), 101}};
        const std::optional<QJsonObject> result = QCoro::waitFor(api::toStartFlow(start)).result;
        // The expected result is an optional that holds an empty object, which is not the same as
        // an optional without a value. The call ends before any request is made, leaves an error
        // line in the log and shows the user no toast.
        QCOMPARE(result, std::optional<QJsonObject>(QJsonObject{}));
        QVERIFY(m_api->requests().isEmpty());
        QVERIFY(m_env->logText().contains(QStringLiteral(" - [ERROR] >>> toStartFlow err ")));
        QVERIFY(m_env->feedback.toasts.isEmpty());
    }

    void updateCheckUrlIsEncoded()
    {
        m_api->answerJson(QStringLiteral("/v1/apk-config-manager/upgrade/info"),
                          "{\"ret\":{\"code\":0},\"data\":{\"version\":\"1.0.1\"}}");
        // The phone text contains a space and an ampersand on purpose. Unescaped, the ampersand
        // would end the phone parameter and start a new one called x; escaped, "138 0&x" becomes
        // 138%200%26x.
        const QJsonObject data = QCoro::waitFor(api::getUpdateInfo(QStringLiteral("1.0.0"), QStringLiteral("138 0&x")));
        // The caller gets the content of "data" without the surrounding ret and data levels.
        QCOMPARE(data, (QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0.1")}}));
        QCOMPARE(m_api->requests().first().query,
                 QStringLiteral("access_key=test-access&cur_version=1.0.0&phone=138%200%26x&platform=windows"));
    }
};

HALVANE_TEST(ApiBodiesTest);
#include "tst_api_bodies.moc"
