/*
 * Drives a real main window against a simulated backend and checks the outcome both in the widgets
 * and in the user record. Each test gets its own simulator world from init; logIn then builds the
 * window, wires its services and scans the login code, so it has to run before the helpers that
 * read m_window. A purchase is a click on a goods card followed by payShownCode, which expects
 * that click to open the payment popup. Logins, loads and payments finish asynchronously, so
 * nearly all results are awaited by polling up to slowMs.
 */
#include "test_registry.h"

#include "qr_decode.h"
#include "root_world.h"

#include "ui/flow/wechat_bind_util.h"
#include "ui/frame/home.h"
#include "ui/pay/charge_page.h"
#include "ui/pay/pay_code_view.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_home_page.h"
#include "ui/shell/root_controller.h"
#include "ui/store/coin_card.h"
#include "ui/store/goods_grid.h"
#include "ui/store/goods_page.h"
#include "ui/store/goods_page_state.h"
#include "ui/store/goods_tabs.h"
#include "ui/store/time_card.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Generous: the polls and the frame's loads share two busy cores.
constexpr int slowMs = 20000;

const QString paidToast = u"充值成功,畅玩任意云桌面"_s;

// Matches on existence and exact text, not on visibility: a toast counts until its label is
// deleted or given other text.
bool toastShown(QWidget* window, const QString& text)
{
    for (QLabel* toast : window->findChildren<QLabel*>(u"globalToast"_s)) {
        if (toast->text() == text)
            return true;
    }
    return false;
}

} // namespace

// The store and the payment through the whole window against korvi-sim: the
// menu and the account card reach the store, a coin package and a time card
// are bought by paying the shown code, the success toast shows once per
// payment, the popup closes and the balance grows.
class StoreJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_world = std::make_unique<RootWorld>(QStringList{u"--quiet"_s});
        QVERIFY(m_world->ready);
    }

    void cleanup()
    {
        // The window goes before the world, so that its polls end while the simulator still
        // exists. The singletons come last; logIn waits for a QR code and a login state held
        // there, and values left by an earlier test would satisfy it at once.
        m_window.reset();
        m_world.reset();
        SharedSingletons::reset();
    }

    void buyCoinsAndTimeCard()
    {
        const qint64 uid = logIn(u"13800138000"_s);
        QVERIFY(uid > 0);
        QTest::mouseClick(m_window->findChild<QWidget*>(u"sideMenuItem1"_s), Qt::LeftButton);
        GoodsPage* store = goodsPage();
        QVERIFY(store);
        QTRY_VERIFY_WITH_TIMEOUT(!store->coinGrid()->cards().isEmpty(), slowMs);

        // Both baselines are taken before the click. The record and the label are followed
        // separately, since the record can grow without the card being redrawn. Only growth is
        // required, so the test does not depend on the package's size.
        const qint64 coinBefore = balance(u"coin"_s);
        const qint64 shownBefore = shownCoins();
        auto* coinCard = qobject_cast<CoinCard*>(store->coinGrid()->cards().first());
        QTest::mouseClick(coinCard->priceButton(), Qt::LeftButton);
        payShownCode(uid);
        QTRY_VERIFY_WITH_TIMEOUT(balance(u"coin"_s) > coinBefore, slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(shownCoins() > shownBefore, slowMs);

        // Looked up afresh after the popup has closed, which also waits until the store is visible
        // again before the tab is clicked.
        store = goodsPage();
        QVERIFY(store);
        QTest::mouseClick(store->tabs()->timeTab(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!store->timeGrid()->cards().isEmpty(), slowMs);
        const qint64 minutesBefore = balance(u"duration"_s);
        QTest::mouseClick(store->timeGrid()->cards().first(), Qt::LeftButton);
        payShownCode(uid);
        QTRY_VERIFY_WITH_TIMEOUT(balance(u"duration"_s) > minutesBefore, slowMs);
    }

    // The account card's "充值" opens the store; with the store switched off
    // neither it nor the menu entry is there.
    void storeEntries_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::newRow("store offered") << true;
        QTest::newRow("store switched off") << false;
    }
    void storeEntries()
    {
        QFETCH(bool, offered);
        // The fault is installed before logIn, so the altered reply is already in place when the
        // window asks for its configuration. The two inner configurations are JSON held in
        // strings, hence the escaped quotes.
        if (!offered) {
            const QJsonObject fault{{u"path"_s, u"userconfig"_s},
                                    {u"kind"_s, u"body"_s},
                                    {u"body"_s,
                                     QJsonObject{{u"user_config"_s, u"{\"show_shop\":\"0\",\"show_checkin\":\"1\"}"_s},
                                                 {u"stream_config"_s, u"{\"net_type\":1}"_s}}}};
            QVERIFY(!m_world->sim.admin(u"fault"_s, fault).isEmpty());
        }
        QVERIFY(logIn(u"13800138000"_s) > 0);
        auto* recharge = m_window->findChild<QWidget*>(u"recharge"_s);
        auto* menuEntry = m_window->findChild<QWidget*>(u"sideMenuItem1"_s);
        QVERIFY(recharge && menuEntry);
        QTRY_COMPARE_WITH_TIMEOUT(recharge->isVisible(), offered, slowMs);
        QTRY_COMPARE_WITH_TIMEOUT(menuEntry->isVisible(), offered, slowMs);
        if (!offered)
            return;
        QTest::mouseClick(recharge, Qt::LeftButton);
        GoodsPage* store = goodsPage();
        QVERIFY(store);
        QCOMPARE(store->objectName(), u"goodsPage"_s);
        // The page on screen and the frame's own navigation state must agree, so both are checked.
        QCOMPARE(m_window->homePage()->homeStateKey()->shownPage(), Page::store);
    }

private:
    // Returns the uid of the scanned user, or 0 when the QR code or the login does not arrive in
    // time; callers therefore test for a value above 0.
    qint64 logIn(const QString& phone)
    {
        m_window = std::make_unique<MainWindow>();
        RootController* controller = m_window->homePage()->controller();
        // Shortened intervals keep the test quick and are set before start. payShownCode relies on
        // userPollMs for its final wait.
        controller->setIntervals(
            {.qrTickMs = 1000, .loginPollMs = 200, .userPollMs = 300, .pushStartDelayMs = 100, .newQrDelayMs = 100});
        RootServices services;
        services.killFlow = [](const QString&) {};
        MainWindow* window = m_window.get();
        services.checkAndBind = [window](QJsonObject record) { return WechatBindUtil::checkAndBind(window, record); };
        m_window->homePage()->setServices(services, [] {});
        m_window->present();
        controller->start();
        if (!QTest::qWaitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, slowMs))
            return 0;
        const qint64 uid = m_world->scan(phone);
        if (!QTest::qWaitFor([this] { return loggedIn() && m_window->homePage()->homeStateKey(); }, slowMs))
            return 0;
        return uid;
    }

    // Repeats the lookup on each poll, because the page may not exist yet or may still be hidden.
    // Gives null on timeout, which callers must check.
    GoodsPage* goodsPage() const
    {
        GoodsPage* page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] { return (page = m_window->findChild<GoodsPage*>()) && page->isVisible(); }, slowMs);
        return shown ? page : nullptr;
    }

    // An absent or non-numeric field reads as 0.
    qint64 balance(const QString& key) const
    {
        return m_window->homePage()->controller()->userRecord().value(key).toInteger();
    }

    // The coins the user card shows.
    qint64 shownCoins() const
    {
        // Grouping commas would make toLongLong fail and return 0, so "1,200" is first turned into
        // "1200".
        QString digits = m_window->findChild<QLabel*>(u"coinText"_s)->text();
        digits.remove(u',');
        return digits.toLongLong();
    }

    // The popup shows a code that reads back as a payment URL; the
    // simulator pays the newest order; the frame notices within a poll.
    void payShownCode(qint64 uid)
    {
        ChargePage* pay = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((pay = m_window->findChild<ChargePage*>()) && pay->isVisible(), slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(pay->codeView()->picture()->isVisible(), slowMs);
        const QStringList texts = decodeQr(pay->codeView()->picture()->pixmap().toImage());
        // The picture must hold exactly one code, and its text must equal the URL the view says it
        // drew.
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first(), pay->codeView()->drawnUrl());
        QVERIFY(!texts.first().isEmpty());
        // An earlier payment's toast has gone.
        QTRY_VERIFY_WITH_TIMEOUT(!toastShown(m_window.get(), paidToast), slowMs);
        QVERIFY(!m_world->sim.admin(u"pay"_s, QJsonObject{{u"uid"_s, uid}}).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(toastShown(m_window.get(), paidToast), slowMs);
        // Waits for the popup to be destroyed; a merely hidden one would still be found.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->findChild<ChargePage*>(), slowMs);
        // One payment, one toast: later polls find nothing new.
        QTest::qWait(800);
        // The 800 ms wait spans at least two user polls at 300 ms. A count of 0 fails as well as
        // 2, so the toast must still exist at this point.
        int toasts = 0;
        for (QLabel* toast : m_window->findChildren<QLabel*>(u"globalToast"_s))
            toasts += toast->text() == paidToast ? 1 : 0;
        QCOMPARE(toasts, 1);
    }

    // Members are destroyed in reverse order, so with this declaration order the window goes
    // before the world even without cleanup.
    std::unique_ptr<RootWorld> m_world;
    std::unique_ptr<MainWindow> m_window;
};

HALVANE_TEST(StoreJourneyTest);

#include "tst_store_journey.moc"
