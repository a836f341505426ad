#include "test_registry.h"

#include "root_world.h"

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
