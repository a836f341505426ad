/*
 * Drives the store page from its catalogue to the payment popup against a stub server, and
 * measures the contrast of its texts and of the payment popup's. The page starts with two calls,
 * one for the catalogue and one for its own user record, and a purchase makes a further user call
 * whose result goes to the binding check. That check is a callback of the frame which StoreWorld
 * replaces with a recorder, so tests can see whose record was checked and choose the answer. User
 * ids tell the records apart: the frame starts with user 1, and the purchase tests let the server
 * answer with user 2. Request counts, which include the calls made at start-up, show whether
 * something ran once, again or not at all.
 */
#include "test_registry.h"

#include "api_answers.h"
#include "stub_http_server.h"
#include "test_window.h"
#include "text_contrast.h"

#include "core/state/global_notify.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/pay/charge_page.h"
#include "ui/pay/charge_page_state.h"
#include "ui/store/coin_card.h"
#include "ui/store/goods_grid.h"
#include "ui/store/goods_page.h"
#include "ui/store/goods_page_state.h"
#include "ui/store/goods_tabs.h"
#include "ui/store/mark_badge.h"
#include "ui/store/time_card.h"
#include "ui/store/under_age_dialog.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/plain_button.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using stub_api::apiPath;

namespace {

const QString mallPath = apiPath(u"mall"_s);
const QString userPath = apiPath(u"getuserinfo"_s);

// The id may be a number or a string and becomes part of the name: 1 gives "套餐1" and "sku-7" gives
// "套餐sku-7". Prices are in hundredths of a yuan, so the default 990 is shown as 9.9.
QJsonObject item(const QJsonValue& id, int type, const QString& mark, int price = 990, int origin = 1990)
{
    return QJsonObject{{u"id"_s, id},
                       {u"type"_s, type},
                       {u"name"_s, QString(u"套餐"_s + id.toVariant().toString())},
                       {u"desc"_s, u"有效期7天"_s},
                       {u"price"_s, price},
                       {u"origin_price"_s, origin},
                       {u"mark"_s, mark}};
}

// Empty tips make the page fall back to its own standard tip.
QJsonObject mall(const QJsonArray& items, const QString& tips = QString())
{
    return QJsonObject{{u"sku_list"_s, items}, {u"tips"_s, tips}};
}

// The defaults of 10 coins and 5 minutes are the starting balances against which the reload tests
// measure a newer record.
QJsonObject user(int uid, int realName, int coin = 10, int duration = 5)
{
    return QJsonObject{{u"uid"_s, uid},           {u"is_real_name"_s, realName}, {u"coin"_s, coin},
                       {u"duration"_s, duration}, {u"wx_openid"_s, u"o-1"_s},    {u"res_state"_s, 0}};
}

// The store page over a window, on a stub server, in a frame whose binding
// check answers as told and is recorded.
struct StoreWorld {
    explicit StoreWorld(StubHttpServer& server, const QJsonObject& frameRecord = user(1, 1))
        : stub(server.url())
    {
        window = test_window::makeActiveWindow();
        HomeCallbacks callbacks;
        // The callback captures this, so the world must stay where it was built. It reads bound
        // when it is called, which lets a test set the flag after construction.
        callbacks.checkAndBind = [this](QJsonObject record) -> QCoro::Task<bool> {
            checked << record;
            co_return bound;
        };
        model = std::make_unique<HomeModel>(callbacks, frameRecord);
        page = new GoodsPage(window.get(), model.get());
        page->setGeometry(276, 0, 924, 700);
        page->show();
    }

    // Finds hidden dialogs too, so a null result means that the dialog was deleted or never
    // created, not just closed from view.
    UnderAgeDialog* dialog() const { return window->findChild<UnderAgeDialog*>(); }
    bool payOpened() const { return model->navigation()->isShown(Popup::pay); }

    // Declared first and therefore set up before the window and the page, whose calls need the
    // stub server, and torn down after them.
    stub_api::StubWorld stub;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<HomeModel> model;
    GoodsPage* page = nullptr;
    QList<QJsonObject> checked;
    bool bound = true;
};

// Waits for the page's next catalogue load.
bool nextMall(GoodsPage* page)
{
    // The spy sees only signals sent after it was created. Call this right after the step that
    // starts a load, before the event loop runs again, or the signal is missed and the wait runs
    // for its full ten seconds.
    QSignalSpy loaded(page->state(), &GoodsPageState::mallLoaded);
    return loaded.wait(10000);
}

template <typename Card> QList<Card*> cardsOf(GoodsGrid* grid)
{
    QList<Card*> cards;
    for (QWidget* card : grid->cards())
        cards << qobject_cast<Card*>(card);
    return cards;
}

} // namespace

// The store page: the catalogue on its two tabs, the cards' prices, badges
// and proportions, the purchase through the binding check and the real-name
// reminder, and the reload after a charge.
class StoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also after a failed one, so a
    // light theme cannot leak into the next test.
    void cleanup() { GlobalNotify::instance().setThemeMode(u"DARK"_s); }

    // Which tab shows cards, which shows "暂无套餐", and the tip.
    void tabsShowCatalogue_data()
    {
        QTest::addColumn<QList<QJsonObject>>("answer");
        QTest::addColumn<int>("coins");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("tip");
        const QString fallback = u"全时段、全规格通用, 按使用时长扣除金币"_s;
        // Types 1 and 3 belong on the coin tab and type 2 on the time tab: the types 1, 2, 3, 2
        // give two cards on each.
        QTest::newRow("both kinds, own tip") << QList<QJsonObject>{stub_api::ok(
            mall({item(1, 1, u""_s), item(2, 2, u""_s), item(3, 3, u"热卖"_s), item(4, 2, u""_s)}, u"夜间半价"_s))}
                                             << 2 << 2 << u"夜间半价"_s;
        QTest::newRow("only time cards") << QList<QJsonObject>{stub_api::ok(mall({item(1, 2, u""_s)}))} << 0 << 1
                                         << fallback;
        QTest::newRow("refused call") << QList<QJsonObject>{stub_api::refusal(5001)} << 0 << 0 << fallback;
        // The call succeeds but carries no catalogue, which has to look the same as a refused
        // call: both tabs empty and the standard tip.
        QTest::newRow("no body") << QList<QJsonObject>{QJsonObject{{u"ret"_s, QJsonObject{{u"code"_s, 0}}}}} << 0 << 0
                                 << fallback;
        // The list is read up to the item without a mark. Item 1 becomes a card, item 3 is no
        // longer reached, and the time tab is expected to stay empty although item 4 has type 2.
        QTest::newRow("item without mark stops the coin cards") << QList<QJsonObject>{stub_api::ok(mall(
            {item(1, 1, u""_s), QJsonObject{{u"id"_s, 2}, {u"type"_s, 1}, {u"price"_s, 1}, {u"origin_price"_s, 1}},
             item(3, 1, u""_s), item(4, 2, u""_s)}))} << 1 << 0 << fallback;
    }
    void tabsShowCatalogue()
    {
        QFETCH(QList<QJsonObject>, answer);
        QFETCH(int, coins);
        QFETCH(int, times);
        QFETCH(QString, tip);
        StubHttpServer server;
        server.answerJson(mallPath, answer);
        server.answerJson(userPath, {stub_api::ok(user(1, 1))});
        StoreWorld world(server);
        // A refused or empty answer has to report the end of loading as well, otherwise those rows
        // would fail at this line.
        QVERIFY(nextMall(world.page));
        GoodsPage* page = world.page;

        // The coin tab first, with the tip.
        QCOMPARE(page->coinGrid()->cards().size(), coins);
        // An empty grid is hidden rather than shown blank, and the label takes its place, so
        // exactly one of the two is visible on the open tab.
        QCOMPARE(page->coinGrid()->isVisible(), coins > 0);
        QCOMPARE(page->emptyLabel()->isVisible(), coins == 0);
        QVERIFY(page->tipText()->isVisible());
        QCOMPARE(page->tipText()->text(), tip);
        QCOMPARE(page->emptyLabel()->text(), u"暂无套餐"_s);

        QTest::mouseClick(page->tabs()->timeTab(), Qt::LeftButton);
        QCOMPARE(page->state()->tab(), u"2"_s);
        QCOMPARE(page->timeGrid()->cards().size(), times);
        QCOMPARE(page->timeGrid()->isVisible(), times > 0);
        QVERIFY(!page->coinGrid()->isVisible());
        QCOMPARE(page->emptyLabel()->isVisible(), times == 0);
        QVERIFY2(!page->tipText()->isVisible(), "the tip belongs to the coin tab");
        if (page->emptyLabel()->isVisible())
            QCOMPARE(page->emptyLabel()->height(), GoodsPage::emptyBandHeight);

        // Going back shows that the tip was hidden for the time tab and not removed.
        QTest::mouseClick(page->tabs()->coinTab(), Qt::LeftButton);
        QCOMPARE(page->state()->tab(), u"1"_s);
        QVERIFY(page->tipText()->isVisible());
    }

    // Prices in yuan after "¥", the list price struck through, the badge as
    // wide as its mark asks, and the cards in their grids' proportions.
    void cardsShowPricesAndBadges()
    {
        StubHttpServer server;
        server.answerJson(mallPath,
                          {stub_api::ok(mall({item(1, 1, u"热卖"_s, 990, 1990), item(2, 3, u"限时特惠"_s, 0, 0),
                                              item(3, 1, u""_s, 2000, 2000), item(4, 2, u"新人专享价"_s, 1205, 1990),
                                              item(5, 2, u""_s, 990, 1990)}))});
        server.answerJson(userPath, {stub_api::ok(user(1, 1))});
        StoreWorld world(server);
        QVERIFY(nextMall(world.page));

        const QList<CoinCard*> coins = cardsOf<CoinCard>(world.page->coinGrid());
        QCOMPARE(coins.size(), 3);
        // Trailing zeros are dropped: 990 is 9.9 and 2000 is 20. A price of 0 is still printed as
        // a price and not left blank, and a list price equal to the price is shown all the same.
        const QList<QPair<QString, QString>> coinPrices{
            {u"¥9.9"_s, u"¥19.9"_s}, {u"¥0"_s, u"¥0"_s}, {u"¥20"_s, u"¥20"_s}};
        // The badge widths fit 18 + 11 per character: two characters give 40, four give 62, and
        // the five on the time card below give 73. The 0 stands for a card without a mark, whose
        // badge is hidden.
        const QList<int> coinBadges{40, 62, 0};
        for (int i = 0; i < coins.size(); ++i) {
            const auto* price = coins[i]->findChild<QLabel*>(u"price"_s);
            const auto* origin = coins[i]->findChild<QLabel*>(u"originPrice"_s);
            QCOMPARE(price->text(), coinPrices[i].first);
            QCOMPARE(origin->text(), coinPrices[i].second);
            QVERIFY(origin->font().strikeOut());
            const auto* badge = coins[i]->findChild<MarkBadge*>();
            QCOMPARE(badge->isVisible(), coinBadges[i] > 0);
            if (coinBadges[i] > 0)
                QCOMPARE(badge->size(), QSize(coinBadges[i], 20));
            const QSize size = coins[i]->size();
            // Sizes are whole pixels, so the proportion can be met only roughly; two pixels of
            // slack absorb the rounding.
            QVERIFY2(qAbs(size.width() - size.height() * CoinCard::aspectRatio) <= 2.0,
                     qPrintable(u"coin card %1x%2"_s.arg(size.width()).arg(size.height())));
        }

        // Switch tabs before looking at the time cards: children of a hidden grid report that they
        // are not visible, and their layout may not have been applied yet.
        QTest::mouseClick(world.page->tabs()->timeTab(), Qt::LeftButton);
        const QList<TimeCard*> times = cardsOf<TimeCard>(world.page->timeGrid());
        QCOMPARE(times.size(), 2);
        // The time card's price label holds the bare number, without the "¥" that the coin card
        // puts in front; 1205 also shows that the second decimal is kept.
        QCOMPARE(times[0]->findChild<QLabel*>(u"price"_s)->text(), u"12.05"_s);
        QCOMPARE(times[0]->findChild<QLabel*>(u"originPrice"_s)->text(), u"¥19.9"_s);
        QCOMPARE(times[0]->findChild<MarkBadge*>()->size(), QSize(73, 20));
        QVERIFY(!times[1]->findChild<MarkBadge*>()->isVisible());
        for (TimeCard* card : times) {
            const QSize size = card->size();
            QVERIFY2(qAbs(size.width() - size.height() * TimeCard::aspectRatio) <= 2.0,
                     qPrintable(u"time card %1x%2"_s.arg(size.width()).arg(size.height())));
            // Three to a row.
            QVERIFY(size.width() * 3 <= world.page->timeGrid()->width());
            // Three cards fit the row and a fourth would not, which together pin the width to
            // between a quarter and a third of the grid.
            QVERIFY(size.width() * 4 > world.page->timeGrid()->width());
        }
    }

    // A click asks for a fresh record, checks the binding with it, reminds a
    // user without real-name verification, and opens the payment popup with
    // the item.
    void purchase_data()
    {
        QTest::addColumn<QList<QJsonObject>>("userAnswers");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("reminded");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<int>("checkedUid");
        // Both server records carry uid 2 while the frame's has uid 1, so the uid seen by the
        // binding check tells which record was used.
        const QJsonObject fresh = stub_api::ok(user(2, 1));
        const QJsonObject freshMinor = stub_api::ok(user(2, 0));
        QTest::newRow("verified and bound") << QList<QJsonObject>{fresh} << true << QString() << false << true << 2;
        QTest::newRow("not bound: nothing more")
            << QList<QJsonObject>{fresh} << false << QString() << false << false << 2;
        // The first answer serves the start-up call and the refusal the click. The purchase then
        // falls back to the frame's record, uid 1, rather than the page's own earlier one, uid 2,
        // and still goes through.
        QTest::newRow("fresh record fails: the frame's is checked")
            << QList<QJsonObject>{fresh, stub_api::refusal(5001)} << true << QString() << false << true << 1;
        QTest::newRow("no real name, 确定")
            << QList<QJsonObject>{freshMinor} << true << u"confirm"_s << true << true << 2;
        QTest::newRow("no real name, 取消")
            << QList<QJsonObject>{freshMinor} << true << u"cancel"_s << true << false << 2;
        QTest::newRow("no real name, Escape")
            << QList<QJsonObject>{freshMinor} << true << u"escape"_s << true << false << 2;
        // The binding check comes before the reminder, so an unbound user is stopped without
        // seeing the dialog.
        QTest::newRow("no real name, not bound")
            << QList<QJsonObject>{freshMinor} << false << QString() << false << false << 2;
    }
    void purchase()
    {
        QFETCH(QList<QJsonObject>, userAnswers);
        QFETCH(bool, bound);
        QFETCH(QString, answer);
        QFETCH(bool, reminded);
        QFETCH(bool, paid);
        QFETCH(int, checkedUid);
        StubHttpServer server;
        // A string id here makes sure that the item reaches the payment as it came, without being
        // turned into a number.
        const QJsonObject bought = item(u"sku-7"_s, 2, u""_s);
        server.answerJson(mallPath, {stub_api::ok(mall({bought}))});
        server.answerJson(userPath, userAnswers);
        StoreWorld world(server);
        world.bound = bound;
        QVERIFY(nextMall(world.page));
        // The start-up record (user 2) has arrived before the click.
        QTRY_COMPARE(world.page->state()->userRecord().value(u"uid"_s).toInt(), 2);
        QTest::mouseClick(world.page->tabs()->timeTab(), Qt::LeftButton);

        auto* card = cardsOf<TimeCard>(world.page->timeGrid()).value(0);
        QVERIFY(card);
        QTest::mouseClick(card, Qt::LeftButton);
        QTRY_COMPARE(world.checked.size(), 1);
        // One call at start-up and one for the click: the record must be fetched afresh for the
        // purchase, not reused.
        QCOMPARE(server.count(userPath), 2);
        QCOMPARE(world.checked[0].value(u"uid"_s).toInt(), checkedUid);
        if (reminded) {
            QTRY_VERIFY(world.dialog());
            UnderAgeDialog* dialog = world.dialog();
            QCOMPARE(dialog->titleLabel()->text(), u"未实名认证"_s);
            QCOMPARE(dialog->textLabel()->text(),
                     u"您还未实名认证,若您是未成年人,根据国家相关规定,将限制本平台的使用,是否确认充值?"_s);
            QVERIFY2(!world.payOpened(), "the payment waits for the answer");
            if (answer == u"confirm"_s)
                QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
            else if (answer == u"cancel"_s)
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            else
                test_window::type(world.window.get(), Qt::Key_Escape);
            // The answer has been handled by the time the dialog is gone, so the payment state is
            // read below without a further wait.
            QTRY_VERIFY(!world.dialog());
        } else {
            // Where no reminder is expected there is nothing to wait for, so a short pause gives a
            // wrong one time to appear.
            QTest::qWait(50);
            QVERIFY(!world.dialog());
        }
        QCOMPARE(world.payOpened(), paid);
        if (paid)
            QCOMPARE(world.model->paymentData(), bought);
        QVERIFY2(world.page->isVisible(), "the store stays as it was");
    }

    // A second click while a purchase runs starts no second one.
    void purchaseRunsOnce()
    {
        StubHttpServer server;
        server.answerJson(mallPath, {stub_api::ok(mall({item(1, 1, u""_s)}))});
        server.answerJson(userPath, {stub_api::ok(user(1, 1))});
        StoreWorld world(server);
        QVERIFY(nextMall(world.page));
        // The start-up call has to be through before the delay is set, so that the delay falls on
        // the purchase's call.
        QTRY_COMPARE(server.count(userPath), 1);
        // Holding the answer back for 300 ms keeps the first purchase running while the second
        // click arrives.
        server.delay(userPath, 300);
        // This test presses the price button of a coin card, whereas the purchase test clicks the
        // body of a time card, so both ways to buy are exercised.
        QPushButton* price = cardsOf<CoinCard>(world.page->coinGrid()).value(0)->priceButton();
        QTest::mouseClick(price, Qt::LeftButton);
        QTest::mouseClick(price, Qt::LeftButton);
        QTRY_COMPARE(world.checked.size(), 1);
        // Longer than the 300 ms delay, so a second purchase would have got its answer and reached
        // the binding check by now.
        QTest::qWait(400);
        QCOMPARE(world.checked.size(), 1);
        QCOMPARE(server.count(userPath), 2);
        QVERIFY(world.payOpened());
    }

    // A newer record with more coins or minutes for the same user reloads
    // the catalogue once; anything else does not.
    void reloadAfterCharge_data()
    {
        QTest::addColumn<QJsonObject>("newer");
        QTest::addColumn<int>("reloads");
        // Compared with 10 coins and 5 minutes, one higher balance is enough for a reload. Equal
        // or lower balances are not, and neither are higher ones under another uid, since those do
        // not show that this user paid.
        QTest::newRow("more coins") << user(1, 1, 70, 5) << 1;
        QTest::newRow("more minutes") << user(1, 1, 10, 65) << 1;
        QTest::newRow("same balances") << user(1, 1, 10, 5) << 0;
        QTest::newRow("fewer coins") << user(1, 1, 9, 5) << 0;
        QTest::newRow("another user with more") << user(2, 1, 70, 65) << 0;
    }
    void reloadAfterCharge()
    {
        QFETCH(QJsonObject, newer);
        QFETCH(int, reloads);
        StubHttpServer server;
        server.answerJson(mallPath, {stub_api::ok(mall({item(1, 1, u""_s)}))});
        QJsonObject served = user(1, 1, 10, 5);
        // The extra field makes the server's record differ from the one the frame starts with.
        // Without it the wait below could succeed before the page's own fetch had arrived.
        served.insert(u"phone"_s, u"13800138000"_s);
        server.answerJson(userPath, {stub_api::ok(served)});
        StoreWorld world(server, user(1, 1, 10, 5));
        QVERIFY(nextMall(world.page));
        // The page's own record has arrived: it cannot land after the newer one.
        QTRY_COMPARE(world.page->state()->userRecord(), served);
        world.model->setUserRecordFromRoot(newer);
        // The same record again changes nothing more.
        world.model->setUserRecordFromRoot(newer);
        if (reloads > 0)
            QVERIFY(nextMall(world.page));
        else
            QTest::qWait(200);
        // The 1 is the load at start-up. The record itself is taken over in all rows, whether or
        // not it causes a reload.
        QCOMPARE(server.count(mallPath), 1 + reloads);
        QCOMPARE(world.page->state()->userRecord(), newer);
    }

    // Every text of the store and of the payment popup reads at 4.5:1 on
    // what lies under it, in both skins. (The unselected tab's colour is the
    // theme's own and is not held to it.)
    void textsReadInBothSkins_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("label");
        for (const QString& mode : {u"DARK"_s, u"LIGHT"_s}) {
            for (const QString& label :
                 {u"tipText"_s, u"goodsName"_s, u"goodsDesc"_s, u"price"_s, u"originPrice"_s, u"markBadge"_s})
                QTest::newRow(qPrintable(QString(mode + u" store "_s + label))) << mode << u"store"_s << label;
            QTest::newRow(qPrintable(QString(mode + u" store emptyGoods"_s))) << mode << u"empty"_s << u"emptyGoods"_s;
            for (const QString& label : {u"payAmount"_s, u"payOrigin"_s, u"paySaving"_s, u"payCodeStatus"_s})
                QTest::newRow(qPrintable(QString(mode + u" pay "_s + label))) << mode << u"pay"_s << label;
            QTest::newRow(qPrintable(QString(mode + u" pay payCodeFailed"_s)))
                << mode << u"payFailed"_s << u"payCodeFailed"_s;
        }
    }
    void textsReadInBothSkins()
    {
        QFETCH(QString, mode);
        QFETCH(QString, screen);
        QFETCH(QString, label);
        GlobalNotify::instance().setThemeMode(mode);
        // No server is used here: the states are built by hand and passed to the pages, which
        // fixes what is on screen.
        QWidget window;
        window.setFixedSize(1200, 700);
        HomeModel frame(HomeCallbacks{}, user(1, 1));
        if (screen == u"store"_s || screen == u"empty"_s) {
            auto* state = new GoodsPageState(user(1, 1));
            // The time-card tab shows every kind of card text.
            if (screen == u"store"_s)
                state->showCatalogue(mall({item(1, 2, u"热卖"_s)}, u"夜间半价"_s));
            auto* page = new GoodsPage(&window, &frame, state);
            page->setGeometry(276, 0, 924, 700);
            // The tip is visible on the coin tab only, so that row stays there. The others move to
            // the time tab, where the single item of type 2 has its card.
            if (label != u"tipText"_s)
                state->setTab(GoodsPageState::timeTab);
        } else {
            auto* state = new ChargePageState(item(1, 2, u""_s));
            if (screen == u"payFailed"_s)
                state->answerArrived(QJsonObject());
            auto* page = new ChargePage(&window, &frame, state);
            page->setGeometry(window.rect());
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLabel* text = nullptr;
        // Several labels can share a name, for instance on hidden parts of the page, so a visible
        // one has to be picked; grabbing a hidden one would measure whatever lies at its place.
        for (QLabel* candidate : window.findChildren<QLabel*>(label)) {
            if (candidate->isVisible())
                text = candidate;
        }
        QVERIFY2(text, "the text is shown");
        // A few pixels of what lies beside the text, for the background; the
        // badge is its own background.
        const int beside = label == u"markBadge"_s ? 0 : 6;
        // The box grows by 6 pixels on the left and right and not in height: a label 50 wide is
        // grabbed 62 wide.
        const QRect box = QRect(text->mapTo(&window, QPoint(0, 0)), text->size()).adjusted(-beside, 0, beside, 0);
        // Grabbing from the window and not from the label brings in what is painted underneath,
        // which is the background the reader really sees.
        const double contrast = strongestTextContrast(window.grab(box).toImage());
        QVERIFY2(contrast >= 4.5, qPrintable(u"contrast %1:1"_s.arg(contrast, 0, 'f', 2)));
    }
};

HALVANE_TEST(StoreTest);

#include "tst_store.moc"
