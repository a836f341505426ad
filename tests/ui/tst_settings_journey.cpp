/*
 * Drives the real main window against a running simulator, so that one action is checked from both
 * ends: in the simulator's own state, read through its admin calls, and in the widgets the user
 * would see. For each test a world is built first. `logIn` then creates the window, starts its
 * controller and scans the login code, and the helpers that open the settings page or the exchange
 * dialog work on that window, so they need a login that succeeded. A change made on one side
 * reaches the other through polls or a push, which is why many of the checks wait instead of
 * comparing at once.
 */
#include "test_registry.h"

#include "root_world.h"

#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "net/push/web_socket.h"
#include "ui/column/account_card.h"
#include "ui/column/bottom_page.h"
#include "ui/column/card_button.h"
#include "ui/column/user_info.h"
#include "ui/exchange/exchange_code.h"
#include "ui/frame/home.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/settings/set_page.h"
#include "ui/settings/skin_preview.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_home_page.h"
#include "ui/shell/root_controller.h"
#include "ui/widgets/bing_wechat_dialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Generous: polls and pictures share two busy cores.
constexpr int slowMs = 20000;

} // namespace

// The settings page and the exchange-code dialog through the whole window
// against korvi-sim: a rename reaches the service, a code made by the
// operator adds coins, a binding scanned on the phone closes the binding
// dialog, and the skin chosen survives a new start.
class SettingsJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip raised here makes Qt Test pass over the test functions of the class as well, so a
        // build without the simulator reports them as skipped and not as failed.
        if (!SimProcess::available())
            QSKIP("the program folder lacks the simulator");
    }

    void init()
    {
        m_world = std::make_unique<RootWorld>(QStringList{u"--quiet"_s});
        QVERIFY(m_world->ready);
    }

    void cleanup()
    {
        // The reverse of the order of creation: the window goes while the service its controller
        // polls is still there, then the world, and the shared singletons last, once no window
        // reads them. After a failed `init` the window pointer is still null, and resetting it
        // does nothing.
        m_window.reset();
        m_world.reset();
        SharedSingletons::reset();
    }

    void renameReachesTheService()
    {
        const qint64 uid = logIn(u"13800138000"_s);
        QVERIFY(uid > 0);
        SetPage* page = openSettings();
        QVERIFY(page);
        page->nameField()->selectAll();
        // Two spaces before and one after: the name expected in the simulator has neither, so the
        // trimming has to happen on the way there.
        page->nameField()->insert(u"  星河漫游者 "_s);
        QTest::mouseClick(page->findChild<QPushButton*>(u"saveName"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(simUser(uid).value(u"name"_s).toString(), u"星河漫游者"_s, slowMs);
        // The next poll brings it to the user card.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->findChild<QLabel*>(u"userName"_s)->text(), u"星河漫游者"_s, slowMs);
        // With the new name taken as the saved one, the trimmed text no longer differs from it and
        // the save row has no reason to stay.
        QVERIFY(!page->findChild<QPushButton*>(u"saveName"_s)->isVisible());
    }

    // A code made by the operator adds its coins; the dialog closes. Opened
    // again, a kick from another device closes it with the login.
    void redeemAndKick()
    {
        const qint64 uid = logIn(u"13800138000"_s);
        QVERIFY(uid > 0);
        const QJsonObject made = m_world->sim.admin(u"cdkey"_s, {{u"coin"_s, 25}});
        const QString code = made.value(u"exchange_code"_s).toObject().value(u"code"_s).toString();
        QVERIFY2(!code.isEmpty(), QJsonDocument(made).toJson().constData());
        // Read before the code is used, as the base for the sums below: with 100 coins here, both
        // later checks of the simulator expect 125, also after the second try with the same code.
        const qint64 coinsBefore = simUser(uid).value(u"coin"_s).toInteger();

        ExchangeCode* dialog = openExchange();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->codeField(), code);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        // The dialog is looked up afresh in the window instead of through `dialog`, since that
        // pointer may be dangling once the dialog has closed.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->findChild<ExchangeCode*>(), slowMs);
        QVERIFY(!GlobalNotify::instance().exchangeCodeDialogShow());
        QCOMPARE(simUser(uid).value(u"coin"_s).toInteger(), coinsBefore + 25);
        // The simulator has booked the coins by now, but the controller's record follows with a
        // later user poll, so this side needs the wait.
        QTRY_COMPARE_WITH_TIMEOUT(root()->userRecord().value(u"coin"_s).toInteger(), coinsBefore + 25, slowMs);

        // Used once in all: the service refuses it, the dialog stays.
        dialog = openExchange();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->codeField(), code);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        // A refused code gives no closing to wait for, so the end of the request is the signal
        // that the answer has been handled.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isSending(), slowMs);
        QVERIFY(!dialog->isClosing());
        QCOMPARE(simUser(uid).value(u"coin"_s).toInteger(), coinsBefore + 25);

        // The kick travels over the push channel, so the test waits until that is connected. The
        // dialog with the refused code is still open at this point, and that is the one the kick
        // has to close.
        QTRY_VERIFY_WITH_TIMEOUT(WebSocket::isConnectOk(), slowMs);
        m_world->sim.admin(u"push"_s, {{u"uid"_s, uid}, {u"type"_s, u"KICK"_s}});
        QTRY_VERIFY_WITH_TIMEOUT(m_window->homePage()->login() != nullptr, slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->findChild<ExchangeCode*>(), slowMs);
        QVERIFY(!GlobalNotify::instance().exchangeCodeDialogShow());
    }

    // An account without WeChat binds it from the settings page: the
    // operator scans the binding code, the next record closes the dialog.
    void bindWechatFromSettings()
    {
        const qint64 uid = logIn(u"13700137000"_s);
        QVERIFY(uid > 0);
        // A scan login binds WeChat in the simulator: unbind it again.
        const QJsonObject unbound = m_world->sim.admin(u"users"_s, {{u"uid"_s, uid}, {u"wx_openid"_s, QString()}});
        // Compared as a JSON value and not as text: a missing field is undefined and fails here,
        // while `toString` would turn it into the same empty text. The settings page makes the
        // same distinction before it offers the binding.
        QCOMPARE(unbound.value(u"user"_s).toObject().value(u"wx_openid"_s), QJsonValue(QString()));
        SetPage* page = openSettings();
        QVERIFY(page);
        auto* bind = page->findChild<QPushButton*>(u"bindWechat"_s);
        QTRY_VERIFY_WITH_TIMEOUT(bind->isVisible(), slowMs);
        QTest::mouseClick(bind, Qt::LeftButton);
        // The second click is deliberate. The count of binding codes below has to be 1, so a
        // double click must not request another code.
        QTest::mouseClick(bind, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(page->bindDialog() != nullptr, slowMs);
        const QString ticket = bindingTicket(uid);
        QVERIFY(!ticket.isEmpty());
        QCOMPARE(bindingCodes(uid), 1);
        const QJsonObject scanned = m_world->sim.admin(u"scan"_s, {{u"code"_s, ticket}});
        QVERIFY(!scanned.value(u"wx_openid"_s).toString().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!page->bindDialog(), slowMs);
        QVERIFY(toasts().contains(u"绑定微信成功"_s));
        QVERIFY(!bind->isVisible());
    }

    // The skin chosen on the settings page colours the window and is the
    // skin of the next start.
    void skinSurvivesARestart()
    {
        QVERIFY(logIn(u"13800138000"_s) > 0);
        SetPage* page = openSettings();
        QVERIFY(page);
        // The previews are told apart by their accessible name. If none matches, the pointer stays
        // null and the check after the loop stops the test before the click.
        SkinPreview* light = nullptr;
        for (SkinPreview* preview : page->findChildren<SkinPreview*>()) {
            if (preview->accessibleName() == u"浅色皮肤"_s)
                light = preview;
        }
        QVERIFY(light);
        QTest::mouseClick(light, Qt::LeftButton);
        QCOMPARE(GlobalNotify::instance().themeMode(), u"LIGHT"_s);
        const QColor white(Qt::white);
        // Samples one pixel near the lower right corner, 20 from the right edge and 8 from the
        // bottom; in a window of 1200 by 700 that would be (1180, 692). A widget placed over that
        // spot would break the comparison.
        QCOMPARE(m_window->grab().toImage().pixelColor(m_window->width() - 20, m_window->height() - 8), white);

        // A new start: the shared state begins dark, the stored choice wins.
        m_window.reset();
        // `GlobalNotify` outlives the window, so without this line the value left by the click
        // would satisfy the last check by itself and prove nothing about the stored choice.
        GlobalNotify::instance().setThemeMode(THEME_MODE::DARK);
        m_window = std::make_unique<MainWindow>();
        m_window->homePage()->setServices({}, [] {});
        m_window->present();
        root()->start();
        QTRY_COMPARE_WITH_TIMEOUT(GlobalNotify::instance().themeMode(), u"LIGHT"_s, slowMs);
    }

private:
    // Dereferences the window unchecked, so a window must have been created before the call.
    RootController* root() const { return m_window->homePage()->controller(); }

    // Returns the uid of the scanned account, or 0 when the login code or the home page fails to
    // appear within `slowMs`; callers check for a value above 0. It waits with `qWaitFor` because
    // the QTRY macros return without a value on failure and can't be used in a function that has a
    // result.
    qint64 logIn(const QString& phone)
    {
        m_window = std::make_unique<MainWindow>();
        // Set before the start so that the first timers already use them. A user poll each 300 ms
        // leaves room for about 66 polls within the 20000 ms of `slowMs`.
        root()->setIntervals(
            {.qrTickMs = 1000, .loginPollMs = 200, .userPollMs = 300, .pushStartDelayMs = 100, .newQrDelayMs = 100});
        m_window->homePage()->setServices({}, [] {});
        m_window->present();
        root()->start();
        if (!QTest::qWaitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, slowMs))
            return 0;
        const qint64 uid = m_world->scan(phone);
        // Being logged in isn't enough: the helpers below dereference the home page without a
        // check, so it must exist before this returns.
        if (!QTest::qWaitFor([this] { return loggedIn() && m_window->homePage()->homeStateKey(); }, slowMs))
            return 0;
        return uid;
    }

    // Navigates by page key and casts whatever widget the home page then shows. The result is null
    // if that isn't a settings page, so callers verify it before use.
    SetPage* openSettings() const
    {
        Home* home = m_window->homePage()->homeStateKey();
        home->model()->navigation()->setPageFn(u"2"_s);
        return qobject_cast<SetPage*>(home->pageWidget());
    }

    // Waits until the card has finished its check before clicking, then until the dialog is in the
    // window. Either wait running out gives null. The pointer is good only as long as the dialog
    // stays open.
    ExchangeCode* openExchange() const
    {
        Home* home = m_window->homePage()->homeStateKey();
        BottomPage* card = home->userInfoStateKey()->bottomPage();
        if (!QTest::qWaitFor([card] { return !card->isChecking(); }, slowMs))
            return nullptr;
        QTest::mouseClick(card->accountCard()->exchangeButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return m_window->findChild<ExchangeCode*>() != nullptr; }, slowMs))
            return nullptr;
        return m_window->findChild<ExchangeCode*>();
    }

    // Fetches the simulator's state anew on each call, so it can be polled inside a waiting check.
    // An unknown uid gives an empty object, whose coins then read as 0.
    QJsonObject simUser(qint64 uid) const
    {
        for (const QJsonValue& user : m_world->sim.adminGet(u"state"_s).value(u"users"_s).toArray()) {
            if (user.toObject().value(u"uid"_s).toInteger() == uid)
                return user.toObject();
        }
        return {};
    }

    // Keeps the simulator's order and leaves out codes of another kind or another user, such as
    // one made for a login. `bindingTicket` relies on that order when it takes the last entry.
    QList<QJsonObject> bindingCodesOf(qint64 uid) const
    {
        QList<QJsonObject> codes;
        for (const QJsonValue& code : m_world->sim.adminGet(u"state"_s).value(u"qr_codes"_s).toArray()) {
            const QJsonObject entry = code.toObject();
            if (entry.value(u"kind"_s).toString() == u"bind" && entry.value(u"uid"_s).toInteger() == uid)
                codes << entry;
        }
        return codes;
    }
    QString bindingTicket(qint64 uid) const
    {
        const QList<QJsonObject> codes = bindingCodesOf(uid);
        return codes.isEmpty() ? QString() : codes.last().value(u"code"_s).toString();
    }
    int bindingCodes(qint64 uid) const { return int(bindingCodesOf(uid).size()); }

    // Lists the toast labels that exist in the window at this moment; one that has already been
    // removed is not reported.
    QStringList toasts() const
    {
        QStringList out;
        for (QLabel* toast : m_window->findChildren<QLabel*>(u"globalToast"_s))
            out << toast->text();
        return out;
    }

    // Declared before the window, so that the default destruction, which runs in reverse, also
    // ends the window first.
    std::unique_ptr<RootWorld> m_world;
    std::unique_ptr<MainWindow> m_window;
};

HALVANE_TEST(SettingsJourneyTest);
#include "tst_settings_journey.moc"
