#include "test_registry.h"

#include "root_world.h"
#include "stub_api_server.h"

#include "core/config/client_config.h"
#include "core/log/local_logger.h"
#include "core/state/event_bus.h"
#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "core/state/preference_store.h"
#include "net/push/web_socket.h"
#include "ui/shell/dialog_closer.h"
#include "ui/shell/root_controller.h"
#include "ui/shell/top_menu.h"
#include "ui/shell/update_flow.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

const QJsonObject loginAnswer{{u"uid"_s, 7}, {u"token"_s, u"t-7"_s}, {u"phone"_s, u"13800138000"_s}, {u"is_login"_s, 0}};

QJsonObject withField(QJsonObject map, const QString& key, const QJsonValue& value)
{
    map.insert(key, value);
    return map;
}

// A root controller on a stub server whose login code is scanned at once by
// user 7 (answer `scan`); kills and binding checks are counted.
struct StubbedRoot {
    StubApiServer server;
    std::unique_ptr<StubWorld> world;
    std::unique_ptr<RootController> controller;
    QStringList kills;
    int bindingChecks = 0;

    explicit StubbedRoot(const QJsonObject& scan = loginAnswer, int pushStartDelayMs = 50)
    {
        server.answer(QStringLiteral("getwxqrcode"),
                      {stub_api::ok(QJsonObject{{u"qrcode_buff"_s, u"data:image/png;base64,iVBORw0K"_s}, {u"expire_seconds"_s, 120}})});
        server.answer(QStringLiteral("checkwxqrcodeinfo"), {stub_api::ok(scan)});
        server.answer(QStringLiteral("getuserinfo"),
                      {stub_api::ok(QJsonObject{{u"uid"_s, 7}, {u"phone"_s, u"13800138000"_s}, {u"res_state"_s, 0}, {u"coin"_s, 10},
                                                {u"duration"_s, 5}, {u"wx_openid"_s, u"o-7"_s}})});
        world = std::make_unique<StubWorld>(server.url());
        controller = std::make_unique<RootController>();
        controller->setIntervals({.qrTickMs = 1000, .loginPollMs = 100, .userPollMs = 150,
                                  .pushStartDelayMs = pushStartDelayMs, .newQrDelayMs = 50});
        RootServices services;
        services.killFlow = [this](const QString& reason) { kills << reason; };
        services.checkAndBind = [this](QJsonObject) -> QCoro::Task<bool> {
            ++bindingChecks;
            co_return true;
        };
        controller->setServices(services);
    }

    void stopScanning() { server.answer(QStringLiteral("checkwxqrcodeinfo"), {stub_api::ok(QJsonObject{{u"uid"_s, 0}})}); }

    // What the log says after the latest logout began.
    QString logSinceLogout() const
    {
        const QString text = world->logText();
        const qsizetype at = text.lastIndexOf(QStringLiteral("Main handleLogout --->"));
        return at < 0 ? QString() : text.mid(at);
    }
};

const QString pushInitLine = QStringLiteral("【WebSocket】 INIT >>> URI: ");
const QString pushStartLine = QStringLiteral("【WebSocket】Login success connect >>> ");
const QString completionLine = QStringLiteral("用户扫码登录,手机号码: ");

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
        world.sim.adminPost(QStringLiteral("/sim/scan"), QJsonObject{{u"uuid"_s, GlobalState::uuid()}});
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
        world.sim.adminPost(QStringLiteral("/sim/push"), QJsonObject{{u"uid"_s, uid}, {u"type"_s, u"KICK"_s}});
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

    // A user poll answering with an error keeps what the client knows of the
    // machine it holds: the close still asks and ends the service, and a
    // balance that ran out meanwhile is still noticed.
    void pollErrorsKeepTheHeldMachine()
    {
        StubbedRoot root;
        const QJsonObject held{{u"uid"_s, 7}, {u"phone"_s, u"13800138000"_s}, {u"res_state"_s, 2}, {u"zone_id"_s, 101},
                               {u"coin"_s, 3}, {u"duration"_s, 0}};
        root.server.answer(QStringLiteral("getuserinfo"), {stub_api::ok(held)});
        root.controller->start();
        QTRY_VERIFY(loggedIn());
        QTRY_COMPARE(root.controller->userRecord().value(u"res_state"_s).toInt(), 2);

        // An answer without the record (refusals never get this far: the request layer drops them).
        root.server.answer(QStringLiteral("getuserinfo"), {stub_api::ok(QJsonObject{{u"msg"_s, u"系统维护中"_s}})});
        QTRY_COMPARE(root.controller->userRecord().value(u"msg"_s).toString(), QStringLiteral("系统维护中"));
        const QJsonObject kept = root.controller->userRecord();
        QCOMPARE(kept.value(u"res_state"_s).toInt(), 2);
        QCOMPARE(kept.value(u"zone_id"_s).toInt(), 101);
        QCOMPARE(kept.value(u"coin"_s).toInt(), 3);
        QCOMPARE(kept.value(u"duration"_s).toInt(), 0);
        QCOMPARE(kept.value(u"uid"_s).toInt(), 7);

        QWidget window;
        window.resize(1200, 700);
        TopMenu bar(&window);
        bar.setUserRecord(kept);
        bar.closeWindowFn();
        QVERIFY(bar.openDialog());
        QCOMPARE(bar.openDialog()->findChild<QLabel*>(QStringLiteral("body"))->text(),
                 QStringLiteral("关闭应用后将断开服务连接并停止计费"));

        QVERIFY(root.kills.isEmpty());
        root.server.answer(QStringLiteral("getuserinfo"), {stub_api::ok(withField(held, QStringLiteral("coin"), 0))});
        QTRY_COMPARE(root.kills.size(), 1);
        QVERIFY(root.kills.first().startsWith(QStringLiteral("users no rights kill FM: coin: 0->3")));
        root.controller->handleLogout(999);
    }

    void loginCompletesOnce_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("take-over after the QR poll completed") << QStringLiteral("qr poll first");
        QTest::newRow("two presses on the prompt") << QStringLiteral("two presses");
        QTest::newRow("a late login answer") << QStringLiteral("late answer");
    }

    // The account is logged in elsewhere: whichever way the login completes
    // first, it completes once (one completion, one binding check, one token).
    void loginCompletesOnce()
    {
        QFETCH(QString, second);
        StubbedRoot root(withField(loginAnswer, QStringLiteral("is_login"), 1));
        root.controller->start();
        QTRY_VERIFY(root.controller->showLoginKick());
        QVERIFY(!loggedIn());
        if (second == QLatin1String("qr poll first")) {
            // The other device is gone before the take-over answers.
            root.server.delay(QStringLiteral("kickuser"), 600);
            root.server.answer(QStringLiteral("checkwxqrcodeinfo"), {stub_api::ok(loginAnswer)});
            root.controller->handleLoginKick(1);
            QTRY_VERIFY(loggedIn());
        } else if (second == QLatin1String("two presses")) {
            root.controller->handleLoginKick(1);
            root.controller->handleLoginKick(1);
        } else {
            root.controller->handleLoginKick(1);
            QTRY_VERIFY(loggedIn());
            root.controller->tryLogin(withField(loginAnswer, QStringLiteral("token"), QStringLiteral("t-late")));
        }
        QTRY_VERIFY(loggedIn());
        QTRY_VERIFY(!root.controller->showLoginKick());
        QTRY_COMPARE(root.bindingChecks, 1);
        QTest::qWait(400);
        QCOMPARE(root.world->logText().count(completionLine), 1);
        QCOMPARE(root.bindingChecks, 1);
        QCOMPARE(root.server.count(QStringLiteral("kickuser")), 1);
        QCOMPARE(GlobalNotify::instance().token(), QStringLiteral("t-7"));
        QCOMPARE(PreferenceStore::instance().text(QStringLiteral("token")), QStringLiteral("t-7"));
        root.controller->handleLogout(999);
    }

    void pushStartsOnlyForItsLogin_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("startsAfterLogout");
        QTest::newRow("logout while the start waits") << QStringLiteral("waiting") << 0;
        QTest::newRow("logout and a new login") << QStringLiteral("relogin") << 1;
        QTest::newRow("logout before the login's checks end") << QStringLiteral("checks") << 0;
    }

    // The delayed push start belongs to its login: a logout meanwhile cancels
    // it, and a new login starts its own channel once.
    void pushStartsOnlyForItsLogin()
    {
        QFETCH(QString, when);
        QFETCH(int, startsAfterLogout);
        constexpr int pushDelayMs = 1000;
        StubbedRoot root(loginAnswer, pushDelayMs);
        if (when == QLatin1String("checks"))
            root.server.delay(QStringLiteral("getuserinfo"), 600);
        root.controller->start();
        QTRY_VERIFY(loggedIn());
        if (when != QLatin1String("checks"))
            QTRY_VERIFY(root.world->logText().contains(pushStartLine));
        if (when != QLatin1String("relogin"))
            root.stopScanning();
        root.controller->handleLogout(999);
        QVERIFY(!loggedIn());
        if (startsAfterLogout > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(loggedIn(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(root.logSinceLogout().contains(pushInitLine), 5000);
        }
        QTest::qWait(pushDelayMs + 1500);
        QCOMPARE(root.logSinceLogout().count(pushInitLine), startsAfterLogout);
        if (when == QLatin1String("checks")) {
            QCOMPARE(root.bindingChecks, 0);
            QVERIFY(!root.world->logText().contains(pushStartLine));
        }
        root.controller->handleLogout(999);
    }

    void endingALoginClosesFlaggedDialogs_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("closedByLogout");
        const QStringList all{QStringLiteral("flow"), QStringLiteral("exchange"), QStringLiteral("queue")};
        const QStringList inOrder{QStringLiteral("exchange"), QStringLiteral("queue"), QStringLiteral("flow")};
        QTest::newRow("logout, end-of-service dialog") << "logout" << QStringList{QStringLiteral("flow")}
                                                       << QStringList{QStringLiteral("flow")};
        QTest::newRow("logout, all three") << "logout" << all << inOrder;
        QTest::newRow("kick, all three") << "kick" << all << inOrder;
        QTest::newRow("logout, queue dialog already cancelled")
            << "logout" << QStringList{QStringLiteral("queue"), QStringLiteral("cancel queue"), QStringLiteral("flow")}
            << QStringList{QStringLiteral("flow")};
    }

    // The dialogs that set a shared "is open" flag register with the closer;
    // ending the login clears each flag and closes its dialog, exchange code
    // first, then the queue's and the home page's end-of-service dialogs.
    void endingALoginClosesFlaggedDialogs()
    {
        QFETCH(QString, ending);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, closedByLogout);
        StubApiServer server;
        StubWorld world(server.url());
        RootController controller;
        controller.setIntervals({.qrTickMs = 1000, .loginPollMs = 100, .userPollMs = 150, .pushStartDelayMs = 50, .newQrDelayMs = 50});
        GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_AUTH);
        QWidget window;
        window.resize(1200, 700);
        window.show();
        const QHash<QString, SharedDialog> kinds{{QStringLiteral("exchange"), SharedDialog::ExchangeCode},
                                                 {QStringLiteral("queue"), SharedDialog::Queue},
                                                 {QStringLiteral("flow"), SharedDialog::Flow}};
        QStringList closed;
        QHash<QString, QPointer<DialogFrame>> dialogs;
        for (const QString& name : opened) {
            if (name.startsWith(QLatin1String("cancel "))) {
                const QString which = name.mid(7);
                dialogs.value(which)->close(0);
                QVERIFY(!DialogCloser::flag(kinds.value(which)));
                closed.clear();
                continue;
            }
            const SharedDialog kind = kinds.value(name);
            // The home page's end-of-service dialog is the real one; the others stand in.
            DialogFrame* dialog = kind == SharedDialog::Flow
                ? PopWindowDialog::open(&window, QStringLiteral("确定退出登录吗?"), QStringLiteral("退出登录后将取消区服排队"),
                                        nullptr, QStringLiteral("DARK"))
                : new DialogFrame(&window, QSize(300, 150), 8);
            dialog->show();
            controller.dialogCloser()->opened(kind, dialog);
            QVERIFY(DialogCloser::flag(kind));
            connect(dialog, &DialogFrame::finished, this, [&closed, name, kind] {
                // Each flag is cleared before its dialog goes.
                closed << (DialogCloser::flag(kind) ? name + QStringLiteral(" (flag still set)") : name);
            });
            dialogs.insert(name, dialog);
        }
        if (ending == QLatin1String("kick"))
            controller.showKickNoticeDialog();
        else
            controller.handleLogout(1);
        QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::NOT_LOGIN));
        QCOMPARE(closed, closedByLogout);
        for (const SharedDialog kind : kinds)
            QVERIFY(!DialogCloser::flag(kind));
        for (const QPointer<DialogFrame>& dialog : dialogs)
            QTRY_VERIFY(dialog.isNull());
        QVERIFY(!world.logText().contains(QStringLiteral("handleLogout >>> close error: ")));
    }

    // A flag set with no dialog behind it is cleared, and the miss is logged.
    void flagWithoutADialogIsCleared()
    {
        StubApiServer server;
        StubWorld world(server.url());
        RootController controller;
        GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_AUTH);
        GlobalNotify::instance().setQueueDialogShow(true);
        controller.handleLogout(999);
        QVERIFY(!GlobalNotify::instance().queueDialogShow());
        QVERIFY(world.logText().contains(QStringLiteral("handleLogout >>> close error: no open dialog for queueDialogShow")));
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
