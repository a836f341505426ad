#include "test_registry.h"

#include "sim_process.h"

#include "core/config/client_config.h"
#include "core/log/local_logger.h"
#include "core/state/event_bus.h"
#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "core/state/preference_store.h"
#include "net/push/web_socket.h"
#include "ui/shell/root_controller.h"
#include "ui/shell/update_flow.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// One client world against a fresh simulator: its own configuration,
// preference file and log, and a controller whose kills are only recorded.
class RootWorld {
public:
    explicit RootWorld(const QStringList& simArguments = {})
    {
        ready = sim.start(simArguments);
        const QString configPath = dir.filePath(QStringLiteral("config.json"));
        writeClientConfig(configPath);
        ClientConfig::resetShared(configPath, [](QStringList) -> QCoro::Task<RegCommandResult> {
            co_return RegCommandResult{1, QString()};
        });
        PreferenceStore::instance().useLocation(dir.filePath(QStringLiteral("prefs.ini")),
                                                QStringLiteral("halvane-root-test-") + QUuid::createUuid().toString(QUuid::Id128));
        LocalLogger::initAt(dir.filePath(QStringLiteral("logs")), QDateTime::currentDateTime());
        GlobalNotify& shared = GlobalNotify::instance();
        shared.setLoginState(LOGIN_STATE::NOT_LOGIN);
        shared.setLoginType(LOGIN_TYPE::QRCODE);
        shared.setWxQrcode(QString());
        shared.setAutoLogin(false);
    }

    std::unique_ptr<RootController> makeController()
    {
        auto controller = std::make_unique<RootController>();
        controller->setIntervals({.qrTickMs = 50, .loginPollMs = 100, .userPollMs = 150, .pushStartDelayMs = 50, .newQrDelayMs = 50});
        RootServices services;
        services.killFlow = [this](const QString& reason) { kills << reason; };
        controller->setServices(services);
        return controller;
    }

    void writeClientConfig(const QString& path) const
    {
        const QJsonObject file{
            {"server_url", sim.apiUrl()},
            {"access_key", "halvane-dev-access"},
            {"client_key", "CK-test"},
            {"net_type", 1},
            {"bit_rate", QJsonArray{QJsonObject{{"name", "流畅"}, {"value", "2500000-1"}},
                                    QJsonObject{{"name", "高清"}, {"value", "4500000-2"}}}},
            {"ws_url", sim.pushUrl()},
            {"show_shop", "1"},
            {"show_checkin", "1"},
            {"report_url", sim.reportsUrl(QStringLiteral("/report"))},
            {"report_name", "halvane_client"},
            {"report_flow_url", sim.reportsUrl(QStringLiteral("/flowreport"))},
            {"reportflow_name", "halvane_flow"},
            {"updater_version", "1.0.0"},
        };
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(QJsonDocument(file).toJson());
    }

    QString logText() const
    {
        QFile file(LocalLogger::currentFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Scans the current login code as a user with that phone.
    qint64 scan(const QString& phone)
    {
        const QJsonObject answer = sim.adminPost(QStringLiteral("/sim/scan"),
                                            QJsonObject{{"uuid", GlobalState::uuid()}, {"phone", phone}});
        return answer.value(QStringLiteral("uid")).toInteger();
    }

    QTemporaryDir dir;
    SimServerProcess sim;
    bool ready = false;
    QStringList kills;
};

bool loggedIn()
{
    return GlobalNotify::instance().loginState() == LOGIN_STATE::LOGIN_AUTH;
}

} // namespace

class RootControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        WebSocket::close();
        WebSocket::clear();
        WebSocket::cancelReconnect();
    }

    // Start-up shows a code; a scan logs in; logout goes back to a fresh code
    // and forgets the stored login.
    void scanLoginAndLogout()
    {
        RootWorld world;
        QVERIFY(world.ready);
        auto controller = world.makeController();
        controller->start();
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        QVERIFY(GlobalNotify::instance().qrcodeValid());
        const QString firstCode = GlobalNotify::instance().wxQrcode();

        const qint64 uid = world.scan(QStringLiteral("13800000001"));
        QVERIFY(uid > 0);
        QTRY_VERIFY(loggedIn());
        QCOMPARE(PreferenceStore::instance().integer(QStringLiteral("uid"), 0), uid);
        QVERIFY(!PreferenceStore::instance().text(QStringLiteral("token")).isEmpty());
        QTRY_COMPARE(controller->userRecord().value(QStringLiteral("uid")).toInteger(), uid);
        QTRY_VERIFY(controller->userRecord().contains(QStringLiteral("coin")));
        QVERIFY(world.logText().contains(QStringLiteral("用户扫码登录,手机号码: 13800000001 ")));
        QVERIFY(!world.logText().contains(PreferenceStore::instance().text(QStringLiteral("token"))));
        QTRY_VERIFY(WebSocket::isConnectOk());

        controller->handleLogout(1);
        QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::NOT_LOGIN));
        QCOMPARE(PreferenceStore::instance().integer(QStringLiteral("uid"), 0), qint64(0));
        QCOMPARE(PreferenceStore::instance().text(QStringLiteral("token")), QString());
        QCOMPARE(controller->userRecord().value(QStringLiteral("res_state")).toInt(), -1);
        QCOMPARE(world.kills, QStringList{QStringLiteral("Main handleLogout: kill Fennimar.exe: logout!")});
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        QVERIFY(GlobalNotify::instance().wxQrcode() != firstCode);
        QVERIFY(!WebSocket::isConnectOk());
    }

    // A window close (type 2) keeps the stored login, and the next start logs
    // in automatically when that was chosen.
    void automaticLoginAfterWindowClose()
    {
        RootWorld world;
        QVERIFY(world.ready);
        {
            auto first = world.makeController();
            first->start();
            QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
            GlobalNotify::instance().setAutoLogin(true);
            world.scan(QStringLiteral("13800000002"));
            QTRY_VERIFY(loggedIn());
            QTRY_VERIFY(PreferenceStore::instance().boolean(QStringLiteral("isAutoLogin"), false));
            first->handleLogout(2);
            QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::NOT_LOGIN));
            QVERIFY(PreferenceStore::instance().integer(QStringLiteral("uid"), 0) > 0);
            QVERIFY(!PreferenceStore::instance().text(QStringLiteral("token")).isEmpty());
        }
        if (!PreferenceStore::instance().secretsPersist())
            QSKIP("no credential store: automatic login is off by design");
        GlobalNotify::instance().setAutoLogin(false);
        auto second = world.makeController();
        second->start();
        QTRY_VERIFY(loggedIn());
        QVERIFY(world.logText().contains(QStringLiteral("用户自动登录 ---> ")));
    }

    // Start-up with the flag but no user id skips the automatic login.
    void autoLoginWithoutUidFallsBackToQr()
    {
        RootWorld world;
        QVERIFY(world.ready);
        PreferenceStore::instance().setValue(QStringLiteral("isAutoLogin"), true);
        auto controller = world.makeController();
        controller->start();
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        QTRY_VERIFY(world.logText().contains(QStringLiteral("checkLoginStatus：not autoLogin")));
        QTest::qWait(300);
        QVERIFY(!loggedIn());
    }

    void qrCodeExpires()
    {
        RootWorld world({QStringLiteral("--qr-expire"), QStringLiteral("3")});
        QVERIFY(world.ready);
        auto controller = world.makeController();
        controller->start();
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        QVERIFY(GlobalNotify::instance().qrcodeValid());
        QTRY_VERIFY_WITH_TIMEOUT(!GlobalNotify::instance().qrcodeValid(), 2000);
        controller->getWxQrcodeFn();
        QTRY_VERIFY(GlobalNotify::instance().qrcodeValid());
    }

    // A scan by an account without a phone waits for a phone to be bound.
    void scanWithoutPhoneAsksForBinding()
    {
        RootWorld world;
        QVERIFY(world.ready);
        auto controller = world.makeController();
        controller->start();
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        world.sim.adminPost(QStringLiteral("/sim/scan"), QJsonObject{{"uuid", GlobalState::uuid()}});
        QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::LOGIN_NOT_BIND));
        QTest::qWait(300);
        QCOMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::LOGIN_NOT_BIND));
    }

    // The server ending the login (another device took it) logs out without a
    // logout request and forgets the stored login.
    void endedLoginForcesLogout()
    {
        RootWorld world;
        QVERIFY(world.ready);
        auto controller = world.makeController();
        controller->start();
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        const qint64 uid = world.scan(QStringLiteral("13800000003"));
        QTRY_VERIFY(loggedIn());
        world.sim.adminPost(QStringLiteral("/sim/push"), QJsonObject{{"uid", uid}, {"type", "KICK"}});
        QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::NOT_LOGIN));
        QVERIFY(world.logText().contains(QStringLiteral("【getUserInfoFn】: 用户未登录 ")));
        QCOMPARE(PreferenceStore::instance().integer(QStringLiteral("uid"), 0), qint64(0));
    }

    // Seven heartbeats in a row that find no resource held kill the streaming
    // client once; a heartbeat in use resets the count.
    void heartbeatsWithoutResource()
    {
        RootWorld world;
        QVERIFY(world.ready);
        auto controller = world.makeController();
        controller->start();
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        world.scan(QStringLiteral("13800000004"));
        QTRY_VERIFY(loggedIn());
        QTRY_VERIFY(controller->userRecord().contains(QStringLiteral("coin")));
        for (int i = 0; i < 6; ++i)
            EventBus::instance().publish(QStringLiteral("FMMsg"), 10000);
        QCOMPARE(controller->disconnectCount(), 6);
        QVERIFY(world.kills.isEmpty());
        EventBus::instance().publish(QStringLiteral("tap"), QStringLiteral("0"));
        QCOMPARE(controller->disconnectCount(), 6);
        EventBus::instance().publish(QStringLiteral("FMMsg"), 10000);
        QCOMPARE(world.kills.size(), 1);
        QVERIFY(world.kills.first().startsWith(QStringLiteral("detection resource has been released disconnectCount=7")));
        QCOMPARE(controller->disconnectCount(), 0);
    }

    // An offered version is shown after the first login of the run only;
    // accepting it hides nothing until the download hands over.
    void updateOfferedOnceAfterFirstLogin()
    {
        RootWorld world({QStringLiteral("--offer-update"), QStringLiteral("9.9.9")});
        QVERIFY(world.ready);
        auto controller = world.makeController();
        UpdateFlow updates(controller.get());
        RootServices services;
        services.killFlow = [&world](const QString& reason) { world.kills << reason; };
        updates.provide(services);
        controller->setServices(services);
        controller->start();
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        world.scan(QStringLiteral("13800000005"));
        QTRY_VERIFY(loggedIn());
        QTRY_VERIFY(controller->showUpdate());
        QVERIFY(controller->downloadUrl().contains(QStringLiteral("/download/halvane.zip")));

        controller->handleUpdate(false);
        controller->handleLogout(1);
        QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::NOT_LOGIN));
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        world.scan(QStringLiteral("13800000005"));
        QTRY_VERIFY(loggedIn());
        QTest::qWait(500);
        QVERIFY(!controller->showUpdate());
    }

    void toMethodShowSignIn()
    {
        RootController controller;
        controller.toMethod(QStringLiteral("showSignIn"), QStringLiteral("0"));
        QCOMPARE(controller.showCheckin(), QStringLiteral("0"));
        QCOMPARE(controller.userConfigReady(), QStringLiteral("1"));
        controller.toMethod(QStringLiteral("nothing"), QJsonValue());
        QCOMPARE(controller.showCheckin(), QStringLiteral("0"));
    }
};

HALVANE_TEST(RootControllerTest);

#include "tst_root_controller.moc"
