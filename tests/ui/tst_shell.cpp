/*
 * Puts the main window on screen and checks its fixed frame, its title bar, the entries that
 * depend on the login, the focus around overlays, and the toasts. A test builds its own window or
 * page, drives it with mouse clicks, controller methods or GlobalNotify changes, and reads the
 * widgets back, often by object name. EventBus, GlobalNotify and GlobalToast are shared by the
 * whole process, so the tests that change the login state or the theme set it back at their end.
 * Where records are fetched, the stub server and its StubWorld are set up before the page that
 * calls them.
 */
#include "test_registry.h"

#include "api_answers.h"
#include "stub_http_server.h"
#include "text_contrast.h"

#include "core/codes/server_code.h"
#include "core/state/event_bus.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/frame/home.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/home/method_name.h"
#include "ui/shell/activity_entries.h"
#include "ui/shell/kick_notice.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_home_page.h"
#include "ui/shell/root_controller.h"
#include "ui/shell/top_menu.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/global_toast.h"
#include "ui/widgets/keyboard_hold.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Qt Test runs the private slots as test functions in the order they are declared. A slot whose
// name ends in _data is not a test: it fills the rows for the slot it is named after, which then
// runs once per row.
class ShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowIsFixedFramelessAndTitled()
    {
        MainWindow window;
        window.present();
        QCOMPARE(window.size(), QSize(1200, 700));
        // Equal minimum and maximum sizes are what pin the window to 1200 x 700: with either limit
        // looser, a layout or the window system could resize it.
        QCOMPARE(window.minimumSize(), QSize(1200, 700));
        QCOMPARE(window.maximumSize(), QSize(1200, 700));
        QCOMPARE(window.windowTitle(), QStringLiteral("Orlavo"));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        // Code can ask for a maximised window without any button, so this is checked apart from
        // the missing button hint: neither the window state nor the size may change.
        window.showMaximized();
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.size(), QSize(1200, 700));
    }

    void titleBarSpansTheTopAndCloses()
    {
        MainWindow window;
        window.present();
        TopMenu* bar = window.homePage()->topMenu();
        QCOMPARE(bar->geometry(), QRect(0, 0, 1200, 30));
        auto* close = bar->findChild<QPushButton*>(QStringLiteral("close"));
        auto* minimise = bar->findChild<QPushButton*>(QStringLiteral("minimise"));
        QVERIFY(close && minimise);
        QCOMPARE(close->size(), QSize(16, 16));
        QCOMPARE(minimise->size(), QSize(11, 10));
        // QRect::right() is x + width - 1, so the strict comparison lets the two buttons touch but
        // not overlap.
        QVERIFY(minimise->geometry().right() < close->geometry().left());
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!window.isVisible());
    }

    // Every press in the window is published as "tap" before screens see it.
    void pressesArePublishedAsTaps()
    {
        MainWindow window;
        window.present();
        QStringList taps;
        // The handler holds the local list by reference, so it must not be called once this
        // function has returned.
        EventBus::instance().subscribe(QStringLiteral("tap"), [&taps](const QString& topic, const QVariant& data) {
            if (topic == QLatin1String("tap"))
                taps << data.toString();
        });
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The click goes to the QWindow rather than to a chosen widget, so Qt itself has to find
        // the receiver under the point, as it does for a real press. The native window must exist
        // for this, hence the wait for exposure above.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(600, 400));
        // The whole list is compared, so a press that is published twice fails here just as one
        // that is not published at all.
        QCOMPARE(taps, QStringList{QStringLiteral("0")});
        EventBus::instance().subscribe(QStringLiteral("tap"), [](const QString&, const QVariant&) {});
    }

    // Every rebuild hands the root's record down, also when the root's record
    // did not change but the frame replaced its copy with its own fetch.
    void everyRebuildHandsTheRecordDown()
    {
        StubHttpServer server;
        // The refusal gives the frame's copy a "code" entry that the root's record lacks. That
        // makes it visible later which of the two records the frame holds.
        server.answerJson(apiPath(QStringLiteral("getuserinfo")), {stub_api::refusal(ServerCode::loginReplaced)});
        StubWorld world(server.url());
        MyHomePage page;
        page.resize(1200, 700);
        GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_AUTH);
        QVERIFY(page.homeStateKey());
        HomeModel* frame = page.homeStateKey()->model();
        // Wait until the frame's own fetch has landed; if it came after the rebuild below, it
        // would overwrite the record that the rebuild handed down.
        QTRY_COMPARE(frame->userRecord().value(QStringLiteral("code")).toInt(), ServerCode::loginReplaced);
        // Setting the bit rate to the value it already has forces a rebuild while nothing in the
        // root's record changes, which is just the case under test.
        GlobalNotify::instance().setBitRate(GlobalNotify::instance().bitRate());
        // The frame's payment check writes its defaults into its copy; what
        // matters is that the root's record replaced the error map.
        QVERIFY(!frame->userRecord().contains(QStringLiteral("code")));
        QCOMPARE(frame->userRecord().value(QStringLiteral("res_state")),
                 page.controller()->userRecord().value(QStringLiteral("res_state")));
        GlobalNotify::instance().setLoginState(LOGIN_STATE::NOT_LOGIN);
    }

    // The title bar offers the check-in and the invitations only to a logged-in
    // user, the check-in only while the user configuration switches it on; a
    // tap asks the root controller, and does nothing while a dialog holds the keyboard.
    void activityEntriesFollowTheLoginAndTheSwitch()
    {
        StubHttpServer server;
        StubWorld world(server.url());
        MainWindow window;
        window.present();
        MyHomePage* page = window.homePage();
        auto* checkin = page->topMenu()->findChild<QPushButton*>(QStringLiteral("checkinEntry"));
        auto* invite = page->topMenu()->findChild<QPushButton*>(QStringLiteral("inviteEntry"));
        QVERIFY(checkin && invite);
        QVERIFY(!checkin->isVisible() && !invite->isVisible());

        GlobalNotify::instance().setLoginState(LOGIN_STATE::LOGIN_AUTH);
        // The entry follows the login with a delay, so its appearance is awaited. The check-in
        // entry stays hidden at this point because its switch has not been set to "1" yet.
        QTRY_VERIFY(invite->isVisible());
        page->controller()->toMethod(MethodName::showSignIn, QStringLiteral("0"));
        QVERIFY(!checkin->isVisible());
        page->controller()->toMethod(MethodName::showSignIn, QStringLiteral("1"));
        QVERIFY(checkin->isVisible());
        QCOMPARE(checkin->text(), QStringLiteral("每日签到"));
        QCOMPARE(invite->text(), QStringLiteral("邀请有礼"));
        QVERIFY(invite->geometry().right() < page->topMenu()->findChild<QPushButton*>(QStringLiteral("minimise"))->x());

        // The spy is created after the two showSignIn calls, so its count covers just the clicks
        // that follow.
        QSignalSpy asked(page->controller(), &RootController::mainFrameRequested);
        HomeNavigation* navigation = page->homeStateKey()->model()->navigation();
        QTest::mouseClick(checkin, Qt::LeftButton);
        // The popup state has to be set by the time the click returns, while the keyboard hold may
        // follow later and is therefore awaited.
        QVERIFY(navigation->isShown(Popup::signin));
        // The open check-in holds the keyboard: the other entry waits for it to close.
        QTRY_VERIFY(KeyboardHold::isHeldIn(&window));
        QTest::mouseClick(invite, Qt::LeftButton);
        QVERIFY(!navigation->isShown(Popup::invitePage));
        navigation->closePopupFn();
        QTRY_VERIFY(!KeyboardHold::isHeldIn(&window));
        QTest::mouseClick(invite, Qt::LeftButton);
        QVERIFY(navigation->isShown(Popup::invitePage));
        // Three clicks were made and two requests counted: the invitation click under the open
        // check-in must not have asked the controller at all, nor been queued for later.
        QCOMPARE(asked.count(), 2);
        QCOMPARE(asked.at(0).at(0).value<MethodName>(), MethodName::signIn);
        QCOMPARE(asked.at(1).at(0).value<MethodName>(), MethodName::showInvent);
        navigation->closePopupFn();
        QTRY_VERIFY(!KeyboardHold::isHeldIn(&window));

        page->homeStateKey()->logoutFn();
        QTRY_VERIFY(page->homeStateKey()->openDialog() && page->homeStateKey()->openDialog()->isVisible());
        // The same rule for a dialog instead of a popup: the logout question is open, so the click
        // leaves the count at 2.
        QTest::mouseClick(invite, Qt::LeftButton);
        QCOMPARE(asked.count(), 2);
        page->homeStateKey()->openDialog()->close(0);

        GlobalNotify::instance().setLoginState(LOGIN_STATE::NOT_LOGIN);
        QTRY_VERIFY(!invite->isVisible());
        QVERIFY(!checkin->isVisible());
    }

    // The root screen drops its overlays when their state clears: the focus
    // they took on showing goes back to where it was.
    void aDroppedOverlayGivesTheFocusBack()
    {
        StubHttpServer server;
        StubWorld world(server.url());
        MainWindow window;
        window.present();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        MyHomePage* page = window.homePage();
        auto* beneath = new QPushButton(QStringLiteral("x"), page);
        // A child added to a window that is already visible stays hidden until it is shown, and a
        // hidden widget cannot take the focus.
        beneath->show();
        beneath->setFocus();
        page->controller()->showKickNoticeDialog();
        QTRY_VERIFY(page->notice());
        // The notice must already have moved the focus when it appears, or giving the focus back
        // afterwards would prove nothing.
        QCOMPARE(window.focusWidget(), page->notice()->confirmButton());
        page->controller()->backByKick();
        QTRY_VERIFY(!page->notice());
        QCOMPARE(window.focusWidget(), beneath);
    }

    void errorToastWidths_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("width");
        // The rows pin a minimum width and the step where growth begins. Up to 13 characters the
        // width is 240; the longer rows fit 130 + 11 per character: 14 gives 130 + 154 = 284, and
        // 20 gives 130 + 220 = 350.
        QTest::newRow("short") << 4 << 240;
        QTest::newRow("13 characters") << 13 << 240;
        QTest::newRow("14 characters") << 14 << 284;
        QTest::newRow("20 characters") << 20 << 350;
    }
    void errorToastWidths()
    {
        // The text is one character repeated, so the result depends on the length alone.
        QFETCH(int, length);
        QFETCH(int, width);
        QCOMPARE(GlobalToast::errorToastWidth(QString(length, QChar(0x7F51))), width);
    }

    // Toasts sit 80 px below the top centre and stack instead of replacing.
    void toastsStackBelowTheTopCentre()
    {
        MainWindow window;
        window.present();
        GlobalToast::showSuccessToast(QStringLiteral("登录成功"));
        GlobalToast::showErrorToast(QStringLiteral("网络异常"));
        GlobalToast::showWarningToast();
        const QList<QLabel*> toasts = window.findChildren<QLabel*>(QStringLiteral("globalToast"));
        QCOMPARE(toasts.size(), 3);
        // Centred means x = (1200 - 150) / 2 = 525. The box covers rows 80 to 115, so the next
        // toast has to start at 116 or lower. The indexes rely on the labels being found in the
        // order they were shown.
        QCOMPARE(toasts.at(0)->geometry(), QRect((1200 - 150) / 2, 80, 150, 36));
        QCOMPARE(toasts.at(1)->size(), QSize(240, 36));
        QCOMPARE(toasts.at(1)->x(), (1200 - 240) / 2);
        QVERIFY(toasts.at(1)->y() > toasts.at(0)->geometry().bottom());
        QCOMPARE(toasts.at(2)->size(), QSize(200, 36));
        QCOMPARE(toasts.at(2)->text(), QStringLiteral("请输入兑换码"));
        QVERIFY(toasts.at(0)->styleSheet().contains(QStringLiteral("#ff018f0f")));
    }

    // Each toast kind is drawn and its text must stand out from its own box in
    // both skins. 4:1 leaves room for the fixed success green (4.25:1 on white).
    void toastTextContrastsWithItsBox_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("kind");
        for (const char* mode : {"DARK", "LIGHT"})
            for (const char* kind : {"success", "error", "warning", "plain"})
                QTest::addRow("%s %s", mode, kind) << QString::fromLatin1(mode) << QString::fromLatin1(kind);
    }
    void toastTextContrastsWithItsBox()
    {
        QFETCH(QString, mode);
        QFETCH(QString, kind);
        GlobalNotify::instance().setThemeMode(mode);
        QWidget window;
        window.resize(1200, 700);
        window.show();
        // A bare widget serves as host here, so what is drawn comes from the toast and the theme
        // and not from the content of the main window.
        GlobalToast::setHost(&window);
        if (kind == QLatin1String("success"))
            GlobalToast::showSuccessToast(QStringLiteral("登录成功"));
        else if (kind == QLatin1String("error"))
            GlobalToast::showErrorToast(QStringLiteral("网络异常"));
        else if (kind == QLatin1String("warning"))
            GlobalToast::showWarningToast();
        else
            GlobalToast::showToast(QStringLiteral("稍后再试"), 1, 180);
        // The host is a local widget, so the toast code must let go of it before it is destroyed.
        // Both resets come before the checks because a failing QVERIFY returns at once and would
        // skip them.
        GlobalToast::setHost(nullptr);
        GlobalNotify::instance().setThemeMode(QStringLiteral("DARK"));

        auto* toast = window.findChild<QLabel*>(QStringLiteral("globalToast"));
        QVERIFY(toast);
        // Only the toast's own rectangle is rendered, so the contrast is measured between its text
        // and its box, without the window around it.
        const QImage drawn = window.grab(toast->geometry()).toImage();
        const double contrast = strongestTextContrast(drawn);
        QVERIFY2(contrast >= 4.0, qPrintable(QStringLiteral("text contrast %1:1").arg(contrast, 0, 'f', 2)));
    }

    void toastsExpire()
    {
        MainWindow window;
        window.present();
        GlobalToast::showToast(QStringLiteral("稍后再试"), 1, 180);
        QCOMPARE(window.findChildren<QLabel*>(QStringLiteral("globalToast")).size(), 1);
        // findChildren also counts hidden labels, so reaching 0 means that the toast was removed
        // and not merely hidden.
        QTRY_COMPARE_WITH_TIMEOUT(window.findChildren<QLabel*>(QStringLiteral("globalToast")).size(), 0, 2500);
    }
};

// The moc include below is required because the class declares Q_OBJECT in a .cpp file; without it
// the meta-object through which Qt Test finds the slots would be undefined.
HALVANE_TEST(ShellTest);

#include "tst_shell.moc"
