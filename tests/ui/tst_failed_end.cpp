/*
 * Plays through a logout or window close whose release request is refused. Home or TopMenu opens a
 * confirmation, confirming it sends the release, and the refusal brings up a second dialog
 * offering retry or going on. Recorder collects the callbacks that reach the root, so the test can
 * show that none came before the choice and which came after. One test body covers both openers
 * with both choices.
 */
#include "test_registry.h"
#include "test_window.h"
#include "throttle_wait.h"

#include "api_answers.h"
#include "stub_http_server.h"

#include "ui/flow/end_failed_dialog.h"
#include "ui/frame/home.h"
#include "ui/shell/top_menu.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

using test_window::button;
using test_window::makeWindow;

// What the root was asked to do.
struct Recorder {
    QList<int> logouts;
    QStringList kills;
    int closes = 0;

    // The callbacks capture this, so the Recorder must outlive the widget that holds them; the
    // test declares it before the opener for that reason.
    HomeCallbacks home()
    {
        HomeCallbacks out;
        out.handleLogout = [this](LogoutType type) { logouts << int(type); };
        out.killFlow = [this](const QString& reason) { kills << reason; };
        return out;
    }
    TopMenuCallbacks topMenu()
    {
        return {.handleLogout = [this](LogoutType type) { logouts << int(type); },
                .killFlow = [this](const QString& reason) { kills << reason; },
                .destroyBridge = [] {},
                .closeWindow = [this] { ++closes; }};
    }
};

const QJsonObject inUse{{QStringLiteral("uid"), 7},
                        {QStringLiteral("res_state"), 2},
                        {QStringLiteral("zone_id"), 101},
                        {QStringLiteral("coin"), 50}};

} // namespace

// Logging out or closing the window with a held machine ends it first. When
// that fails the machine may still be billing: the user is told and chooses
// to try again or to go on knowingly; nothing goes ahead before that choice.
class FailedEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each data row, so a row's clicks start only once the throttle wait
    // has succeeded.
    void init() { QVERIFY(waitForThrottle()); }

    void failedEndAsksBeforeGoingOn_data()
    {
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("retry");
        QTest::newRow("logout, retried") << false << true;
        QTest::newRow("logout, gone on") << false << false;
        QTest::newRow("window close, retried") << true << true;
        QTest::newRow("window close, gone on") << true << false;
    }
    void failedEndAsksBeforeGoingOn()
    {
        QFETCH(bool, close);
        QFETCH(bool, retry);
        StubHttpServer server;
        // The first release is refused and the second succeeds. Going on uses only the first
        // answer, a retry uses both, hence the count of 1 or 2 at the end.
        server.answerJson(apiPath(QStringLiteral("releaseresource")),
                          {stub_api::refusal(500), stub_api::ok(QJsonObject{{QStringLiteral("res_state"), 0}})});
        StubWorld world(server.url());
        Recorder root;
        const auto shown = makeWindow();
        QWidget* window = shown.get();
        QPointer<PopWindowDialog> confirmation;
        // Declared after the window and so destroyed before it; a child still listed when its
        // window goes would be deleted twice.
        std::unique_ptr<QWidget> opener;
        if (close) {
            auto* bar = new TopMenu(window);
            opener.reset(bar);
            bar->setCallbacks(root.topMenu());
            bar->setUserRecord(inUse);
            bar->closeWindowFn();
            confirmation = bar->openDialog();
        } else {
            auto* home = new Home(window, root.home(), inUse);
            opener.reset(home);
            home->logoutFn();
            confirmation = home->openDialog();
        }
        QVERIFY(confirmation);
        QTest::mouseClick(button(confirmation, "confirm"), Qt::LeftButton);

        QPointer<EndFailedDialog> asked;
        // The dialog appears only after the refusal has arrived, so the search is repeated,
        // assigning the pointer on each try.
        QTRY_VERIFY((asked = window->findChild<EndFailedDialog*>()));
        QCOMPARE(asked->titleLabel()->text(), QStringLiteral("结束服务失败"));
        QCOMPARE(button(asked, "cancel")->text(), close ? QStringLiteral("仍然关闭") : QStringLiteral("仍然退出"));
        QCOMPARE(button(asked, "confirm")->text(), QStringLiteral("重试"));
        // Neither a stray Space nor Escape goes on: the keyboard starts on "重试"
        // and Escape does nothing.
        QTRY_COMPARE(QApplication::focusWidget(), button(asked, "confirm"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Lets a wrongly started close or callback show itself before the checks that nothing
        // happened.
        QTest::qWait(50);
        QVERIFY(asked && !asked->isClosing());
        QVERIFY(root.logouts.isEmpty());
        QCOMPARE(root.closes, 0);

        QTest::mouseClick(button(asked, retry ? "confirm" : "cancel"), Qt::LeftButton);
        // Closing the window logs out as well: "window close, retried" ends with one logout, one
        // close and two release requests.
        QTRY_COMPARE(root.logouts.size(), 1);
        QCOMPARE(root.closes, close ? 1 : 0);
        QCOMPARE(server.count(apiPath(QStringLiteral("releaseresource"))), retry ? 2 : 1);
        // The log mentions a machine possibly still held only when the user goes on without a
        // successful release.
        QCOMPARE(world.logText().contains(QStringLiteral("possibly still held")), !retry);
        // The first confirmation has to go too, whichever choice was made.
        QTRY_VERIFY(!confirmation);
    }
};

HALVANE_TEST(FailedEndTest);
#include "tst_failed_end.moc"
