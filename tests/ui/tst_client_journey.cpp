/*
 * Runs the main window and its root controller against a simulated service, from the first login
 * code to the notice after a kick. init() builds a fresh world for each test and cleanup() drops
 * it along with the shared singletons. The journey is one long test because its stages build on
 * each other: the uid that the scan returns is the one kicked later. The login view and the main
 * frame take turns, so the accessor of one gives null while the other is up.
 */
#include "test_registry.h"

#include "root_world.h"

#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "net/push/web_socket.h"
#include "ui/frame/home.h"
#include "ui/login/login.h"
#include "ui/shell/kick_notice.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_home_page.h"
#include "ui/shell/root_controller.h"
#include "ui/shell/top_menu.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Saves what the window shows when HALVANE_SCREENSHOTS names a folder.
void snapshot(QWidget& window, const QString& name)
{
    // Unset or empty, the variable turns snapshots off, so a normal run writes no pictures.
    const QString folder = qEnvironmentVariable("HALVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

// The whole window against a fresh simulator: a scan logs in, the main frame
// replaces the login window, logout asks first, and a kick from another
// device brings the login window back with the notice on top.
class ClientJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_world = std::make_unique<RootWorld>();
        // A failed check in init() makes Qt Test skip the test function, so nothing runs against a
        // simulator that is not ready.
        QVERIFY(m_world->ready);
    }

    void cleanup()
    {
        m_world.reset();
        // No push channel of this test keeps reconnecting into the next one.
        SharedSingletons::reset();
    }

    void loginLogoutAndKick()
    {
        MainWindow window;
        RootController* root = window.homePage()->controller();
        // Shortened before start(), so the timers run at this pace from the beginning and the
        // stages can finish within the five seconds QTRY_VERIFY waits by default.
        root->setIntervals(
            {.qrTickMs = 1000, .loginPollMs = 200, .userPollMs = 300, .pushStartDelayMs = 100, .newQrDelayMs = 100});
        QStringList kills;
        RootServices services;
        // Records the reason instead of acting on it; the kick stage looks for it in the list.
        services.killFlow = [&kills](const QString& reason) { kills << reason; };
        window.homePage()->setServices(services, [] {});
        window.present();
        root->start();

        // The scan below sends the uuid held in GlobalState, so the login code has to have arrived
        // first.
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        QVERIFY(window.homePage()->login());
        QVERIFY(!window.homePage()->homeStateKey());
        QTest::qWait(100);
        snapshot(window, QStringLiteral("01-login-qr"));

        const qint64 uid = m_world->sim
                               .admin(QStringLiteral("scan"),
                                      QJsonObject{{QStringLiteral("uuid"), GlobalState::uuid()},
                                                  {QStringLiteral("phone"), QStringLiteral("13900000001")}})
                               .value(QStringLiteral("uid"))
                               .toInteger();
        // An answer without a uid converts to 0, so a refused scan stops the test here.
        QVERIFY(uid > 0);
        QTRY_VERIFY(loggedIn());
        QTRY_VERIFY(window.homePage()->homeStateKey());
        QVERIFY(!window.homePage()->login());
        // The label must exist before the next line can read its text.
        QTRY_VERIFY(window.findChild<QLabel*>(QStringLiteral("userName")) != nullptr);
        QTRY_VERIFY(!window.findChild<QLabel*>(QStringLiteral("userName"))->text().isEmpty());
        snapshot(window, QStringLiteral("02-logged-in"));

        // Logout asks first; "取消" keeps the login.
        auto* logout = window.findChild<QPushButton*>(QStringLiteral("logout"));
        QVERIFY(logout);
        QTest::mouseClick(logout, Qt::LeftButton);
        PopWindowDialog* dialog = window.homePage()->homeStateKey()->openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("提醒"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("body"))->text(), QStringLiteral("确定退出登录吗?"));
        QTest::qWait(100);
        snapshot(window, QStringLiteral("03-logout-confirm"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
        QTRY_VERIFY(!window.homePage()->homeStateKey()->openDialog());
        QVERIFY(loggedIn());

        // Another device takes the account: the notice shows over the login window.
        QTRY_VERIFY(WebSocket::isConnectOk());
        // The kick travels over the push channel, hence the wait for the connection just above.
        m_world->sim.admin(QStringLiteral("push"),
                           QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("type"), QStringLiteral("KICK")}});
        QTRY_VERIFY(window.homePage()->notice());
        QTRY_VERIFY(window.homePage()->login());
        QVERIFY(!loggedIn());
        QVERIFY(kills.contains(QStringLiteral("kill Fennimar.exe: kick notice!")));
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        QTest::qWait(100);
        snapshot(window, QStringLiteral("04-kick-notice"));
        QTest::mouseClick(window.homePage()->notice()->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        QTRY_VERIFY(!window.homePage()->notice());
    }

    // Closing the window while nothing is held closes it without asking.
    void closeFromLoginWindow()
    {
        // The test does not call start() on the controller, so no login takes place before the
        // close.
        MainWindow window;
        window.homePage()->setServices({}, [] {});
        window.present();
        QVERIFY(window.isVisible());
        window.close();
        QTRY_VERIFY(!window.isVisible());
    }

private:
    std::unique_ptr<RootWorld> m_world;
};

HALVANE_TEST(ClientJourneyTest);

#include "tst_client_journey.moc"
