/*
 * Runs the root controller through login lifecycles: a code is shown, a scan or a take-over logs
 * in, the push channel starts after a delay, and a logout or kick leads back to the logged-out
 * state. Some tests use a simulated service through RootWorld; others use a stub HTTP server whose
 * answers can be delayed or replaced while a test runs. Outcomes are read from process-wide
 * singletons (GlobalNotify, PreferenceStore) and from the log text, so cleanup() has to reset that
 * shared state between tests. Results that arrive through the event loop are awaited with QTRY_
 * macros, while a fixed qWait comes before checks that something did not happen.
 */
#include "test_registry.h"

#include "api_answers.h"
#include "root_world.h"
#include "stub_http_server.h"
#include "stubbed_root.h"

#include "core/codes/kick_choice.h"
#include "core/codes/logout_type.h"
#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/push/web_socket.h"
#include "ui/shell/root_controller.h"
#include "ui/widgets/dialog_closer.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using stubbed_root::loginAnswer;
using stubbed_root::withField;

// Log prefixes the tests search for and count, so they must match the controller's log text
// exactly. The start line is written when a login begins the delayed push start, the INIT line
// when the channel is opened after that delay.
const QString pushInitLine = QStringLiteral("【WebSocket】 INIT >>> URI: ");
const QString pushStartLine = QStringLiteral("【WebSocket】Login success connect >>> ");
const QString completionLine = QStringLiteral("用户扫码登录,手机号码: ");

} // namespace

class RootControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this after each test function and each data row, even a failed one, when the
    // test's own controller and world are already destroyed.
    void cleanup()
    {
        // No push channel of this test keeps reconnecting into the next one.
        SharedSingletons::reset();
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
        QCOMPARE(PreferenceStore::instance().integer(PrefKey::uid, 0), uid);
        QVERIFY(!PreferenceStore::instance().text(PrefKey::token).isEmpty());
        QTRY_COMPARE(controller->userRecord().value(QStringLiteral("uid")).toInteger(), uid);
        QTRY_VERIFY(controller->userRecord().contains(QStringLiteral("coin")));
        // The space after the number is part of the expected text, so a longer number starting
        // with the same digits would not match.
        QVERIFY(world.logText().contains(QStringLiteral("用户扫码登录,手机号码: 13800000001 ")));
        // The token is in the preference store by now, so this compares the log with the real
        // value; the log must not carry it.
        QVERIFY(!world.logText().contains(PreferenceStore::instance().text(PrefKey::token)));
        QTRY_VERIFY(WebSocket::isConnectOk());

        controller->handleLogout(LogoutType::byUser);
        QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::NOT_LOGIN));
        // Read without waiting: the stored uid and token must already be gone when the logged-out
        // state becomes visible.
        QCOMPARE(PreferenceStore::instance().integer(PrefKey::uid, 0), qint64(0));
        QCOMPARE(PreferenceStore::instance().text(PrefKey::token), QString());
        QCOMPARE(controller->userRecord().value(QStringLiteral("res_state")).toInt(), -1);
        QCOMPARE(world.kills, QStringList{QStringLiteral("Main handleLogout: kill Fennimar.exe: logout!")});
        // The wait would pass at once on the old code, so together with the next check it also
        // requires that the old code has been dropped by the time the logged-out state shows.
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
            // The inner scope destroys the first controller before the second is made, like a
            // client restart; the preference store lives on and carries the login across.
            auto first = world.makeController();
            first->start();
            QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
            // Chosen before the scan, because it is the completing login that writes the choice to
            // the preferences, as awaited below.
            GlobalNotify::instance().setAutoLogin(true);
            world.scan(QStringLiteral("13800000002"));
            QTRY_VERIFY(loggedIn());
            QTRY_VERIFY(PreferenceStore::instance().boolean(PrefKey::isAutoLogin, false));
            first->handleLogout(LogoutType::windowClose);
            QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::NOT_LOGIN));
            QVERIFY(PreferenceStore::instance().integer(PrefKey::uid, 0) > 0);
            QVERIFY(!PreferenceStore::instance().text(PrefKey::token).isEmpty());
        }
        // The skip comes only after the checks on the kept login, so those still run where no
        // credential store exists.
        if (!PreferenceStore::instance().secretsPersist())
            QSKIP("no credential store: automatic login is off by design");
        // With the in-memory choice switched off, the second start has to take it from the stored
        // preference.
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
        PreferenceStore::instance().setValue(PrefKey::isAutoLogin, true);
        auto controller = world.makeController();
        controller->start();
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        QTRY_VERIFY(world.logText().contains(QStringLiteral("checkLoginStatus：not autoLogin")));
        // Leaves time for a wrongly started automatic login to finish before its absence is
        // checked.
        QTest::qWait(300);
        QVERIFY(!loggedIn());
    }

    // A shown code loses its validity without any call from the test, and asking for a new one
    // makes the flag true again.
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
        // Sent straight to the simulator without a phone, unlike world.scan(); the uuid ties the
        // scan to the code this client is showing.
        world.sim.admin(QStringLiteral("scan"), QJsonObject{{QStringLiteral("uuid"), GlobalState::uuid()}});
        QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::LOGIN_NOT_BIND));
        // Checking the state again after a pause shows that it holds and that the continuing polls
        // do not turn the scan into a finished login.
        QTest::qWait(300);
        QCOMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::LOGIN_NOT_BIND));
    }

    // The column value selects a branch in the test by string comparison; a value matching neither
    // of the first two runs the late-answer branch.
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
        // With is_login set to 1 the answer says the account is in use elsewhere, so the
        // controller shows the take-over prompt instead of logging in.
        StubbedRoot root(withField(loginAnswer(), QStringLiteral("is_login"), 1));
        root.controller->start();
        QTRY_VERIFY(root.controller->showLoginKick());
        QVERIFY(!loggedIn());
        // Holding the kickuser answer back for 600 ms lets a QR poll, which now gets the plain
        // login answer, complete the login first. The take-over's answer then arrives for a login
        // that is already done and must change nothing.
        if (second == QLatin1String("qr poll first")) {
            // The other device is gone before the take-over answers.
            root.server.delay(apiPath(QStringLiteral("kickuser")), 600);
            root.server.answerJson(apiPath(QStringLiteral("checkwxqrcodeinfo")), {stub_api::ok(loginAnswer())});
            root.controller->handleLoginKick(KickChoice::takeOver);
            QTRY_VERIFY(loggedIn());
        } else if (second == QLatin1String("two presses")) {
            // No event loop runs between the two presses, so the second comes while the first
            // request is still unanswered; only one kickuser request may be sent.
            root.controller->handleLoginKick(KickChoice::takeOver);
            root.controller->handleLoginKick(KickChoice::takeOver);
        } else {
            root.controller->handleLoginKick(KickChoice::takeOver);
            QTRY_VERIFY(loggedIn());
            // The late answer carries a different token, so accepting it would show as "t-late" in
            // the token checks at the end.
            root.controller->tryLogin(withField(loginAnswer(), QStringLiteral("token"), QStringLiteral("t-late")));
        }
        QTRY_VERIFY(loggedIn());
        QTRY_VERIFY(!root.controller->showLoginKick());
        QTRY_COMPARE(root.bindingChecks, 1);
        // Gives a second completion time to appear; the binding count had already reached 1, so it
        // is compared again afterwards.
        QTest::qWait(400);
        QCOMPARE(root.world->logText().count(completionLine), 1);
        QCOMPARE(root.bindingChecks, 1);
        QCOMPARE(root.server.count(apiPath(QStringLiteral("kickuser"))), 1);
        QCOMPARE(GlobalNotify::instance().token(), QStringLiteral("t-7"));
        QCOMPARE(PreferenceStore::instance().text(PrefKey::token), QStringLiteral("t-7"));
        root.controller->handleLogout(LogoutType::forced);
    }

    // The number is how many push INIT lines may follow the logout: 0 where the login's start is
    // cancelled, 1 where a new login opens its own channel.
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
        // Long enough for the logout to land while the start is still waiting.
        constexpr int pushDelayMs = 1000;
        StubbedRoot root(loginAnswer(), pushDelayMs);
        // Must be set before start(): the slow user info keeps the login's checks running when the
        // logout comes.
        if (when == QLatin1String("checks"))
            root.server.delay(apiPath(QStringLiteral("getuserinfo")), 600);
        root.controller->start();
        QTRY_VERIFY(loggedIn());
        // Without this wait the logout could come before the delay has begun and would repeat the
        // "checks" row.
        if (when != QLatin1String("checks"))
            QTRY_VERIFY(root.world->logText().contains(pushStartLine));
        // Otherwise the stub's polls would log in again after the logout, and that login's channel
        // would spoil the expected count of 0. The relogin row depends on exactly that new login.
        if (when != QLatin1String("relogin"))
            root.stopScanning();
        root.controller->handleLogout(LogoutType::forced);
        QVERIFY(!loggedIn());
        if (startsAfterLogout > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(loggedIn(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(root.logSinceLogout().contains(pushInitLine), 5000);
        }
        // 2500 ms in total, well past the 1000 ms delay, so a start that was not cancelled, or a
        // second one, would be in the log by now.
        QTest::qWait(pushDelayMs + 1500);
        QCOMPARE(root.logSinceLogout().count(pushInitLine), startsAfterLogout);
        // A logout during the checks stops the login before its binding check and before the push
        // start is even scheduled.
        if (when == QLatin1String("checks")) {
            QCOMPARE(root.bindingChecks, 0);
            QVERIFY(!root.world->logText().contains(pushStartLine));
        }
        root.controller->handleLogout(LogoutType::forced);
    }

    // The "opened" list is a script: a plain name opens that dialog and "cancel <name>" closes it
    // again before the login ends. "closedByLogout" is the expected closing order.
    void endingALoginClosesFlaggedDialogs_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("closedByLogout");
        // Opened as flow, exchange, queue but expected to close as exchange, queue, flow: neither
        // the opening order nor its reverse, so only the closer's own fixed order passes.
        const QStringList all{QStringLiteral("flow"), QStringLiteral("exchange"), QStringLiteral("queue")};
        const QStringList inOrder{QStringLiteral("exchange"), QStringLiteral("queue"), QStringLiteral("flow")};
        QTest::newRow("logout, end-of-service dialog")
            << "logout" << QStringList{QStringLiteral("flow")} << QStringList{QStringLiteral("flow")};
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
        StubHttpServer server;
        StubWorld world(server.url());
        RootController controller;
        controller.setIntervals(
            {.qrTickMs = 1000, .loginPollMs = 100, .userPollMs = 150, .pushStartDelayMs = 50, .newQrDelayMs = 50});
        // Set directly, so ending the login can be tested without going through a scan.
        GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_AUTH);
        QWidget window;
        window.resize(1200, 700);
        window.show();
        const QHash<QString, SharedDialog> kinds{{QStringLiteral("exchange"), SharedDialog::ExchangeCode},
                                                 {QStringLiteral("queue"), SharedDialog::Queue},
                                                 {QStringLiteral("flow"), SharedDialog::Flow}};
        QStringList closed;
        // QPointer turns null when a dialog is deleted, which the end of the test uses to see that
        // each one is really gone.
        QHash<QString, QPointer<DialogFrame>> dialogs;
        for (const QString& name : opened) {
            if (name.startsWith(QLatin1String("cancel "))) {
                // "cancel " has 7 characters, so "cancel queue" gives "queue".
                const QString which = name.mid(7);
                dialogs.value(which)->close(0);
                QVERIFY(!DialogCloser::flag(kinds.value(which)));
                // Drops the entry the cancelled dialog's finished signal just added, leaving only
                // what the end of the login closes.
                closed.clear();
                continue;
            }
            const SharedDialog kind = kinds.value(name);
            // The home page's end-of-service dialog is the real one; the others stand in.
            DialogFrame* dialog = kind == SharedDialog::Flow
                ? PopWindowDialog::open(&window, QStringLiteral("确定退出登录吗?"),
                                        QStringLiteral("退出登录后将取消区服排队"), nullptr, QStringLiteral("DARK"))
                : new DialogFrame(&window, QSize(300, 150), 8);
            dialog->show();
            // Registering the dialog is also what sets its shared flag, as the next line checks.
            controller.dialogCloser()->opened(kind, dialog);
            QVERIFY(DialogCloser::flag(kind));
            // A flag still set adds a suffix to the name, such as "queue (flag still set)", which
            // makes the order comparison below fail.
            connect(dialog, &DialogFrame::finished, this, [&closed, name, kind] {
                // Each flag is cleared before its dialog goes.
                closed << (DialogCloser::flag(kind) ? name + QStringLiteral(" (flag still set)") : name);
            });
            dialogs.insert(name, dialog);
        }
        if (ending == QLatin1String("kick"))
            controller.showKickNoticeDialog();
        else
            controller.handleLogout(LogoutType::byUser);
        QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::NOT_LOGIN));
        QCOMPARE(closed, closedByLogout);
        // Covers all three kinds, including those a row never opened.
        for (const SharedDialog kind : kinds)
            QVERIFY(!DialogCloser::flag(kind));
        // Deletion may come later than the close, through the event loop, so it is awaited.
        for (const QPointer<DialogFrame>& dialog : dialogs)
            QTRY_VERIFY(dialog.isNull());
        QVERIFY(!world.logText().contains(QStringLiteral("handleLogout >>> close error: ")));
    }

    // A flag set with no dialog behind it is cleared, and the miss is logged.
    void flagWithoutADialogIsCleared()
    {
        StubHttpServer server;
        StubWorld world(server.url());
        RootController controller;
        GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_AUTH);
        // Setting the flag directly bypasses the dialog closer, which therefore has no dialog to
        // close for it.
        GlobalNotify::instance().setQueueDialogShow(true);
        controller.handleLogout(LogoutType::forced);
        QVERIFY(!GlobalNotify::instance().queueDialogShow());
        QVERIFY(world.logText().contains(
            QStringLiteral("handleLogout >>> close error: no open dialog for queueDialogShow")));
    }

    void toMethodShowSignIn()
    {
        RootController controller;
        controller.toMethod(MethodName::showSignIn, QStringLiteral("0"));
        QCOMPARE(controller.showCheckin(), QStringLiteral("0"));
        QCOMPARE(controller.userConfigReady(), QStringLiteral("1"));
        // The main frame's own names mean nothing here.
        controller.toMethod(MethodName::closePopup, QStringLiteral("1"));
        // The ignored call passed "1", so a value still at "0" proves it had no effect.
        QCOMPARE(controller.showCheckin(), QStringLiteral("0"));
    }
};

HALVANE_TEST(RootControllerTest);

#include "tst_root_controller.moc"
