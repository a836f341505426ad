/*
 * Plays a user's way through the account popup and the invite records, with mouse and keys in the
 * real main frame and a simulated service behind it. A test logs in, gives that user coins, cards,
 * orders or invitees through the simulator's admin calls, and then shows the frame, so the first
 * fetch already finds the data. It then compares what the widgets show with the request bodies the
 * simulator recorded. The order matters: the admin calls need the uid from the login, and the
 * frame needs the controller's user record.
 */
#include "test_registry.h"

#include "root_world.h"
#include "test_window.h"

#include "ui/account/card_block.h"
#include "ui/account/coin_block.h"
#include "ui/account/held_time_card.h"
#include "ui/account/history_table.h"
#include "ui/account/history_tabs.h"
#include "ui/account/id_cell.h"
#include "ui/account/my_account_page.h"
#include "ui/account/my_account_page_state.h"
#include "ui/account/plain_cell.h"
#include "ui/account/search_box.h"
#include "ui/frame/home.h"
#include "ui/frame/popup_layers.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/invite_records/invite_record_list.h"
#include "ui/invite_records/invitelist_page.h"
#include "ui/paging/paging_footer.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/global_toast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The longest wait for an answer of the service, not a pause: a wait ends as soon as its condition
// holds.
constexpr int slowMs = 15000;

// A user logged in through a scanned code, and the main frame for that user
// in a shown window, as the root controller builds it.
struct LoggedInFrame {
    // Declared first and so destroyed last: the window and then the controller go while the
    // simulator is still there.
    RootWorld world{QStringList{u"--quiet"_s}};
    std::unique_ptr<RootController> root;
    std::unique_ptr<QWidget> window;
    // Null until showFrame(); afterwards a child of `window`, which deletes it.
    Home* home = nullptr;
    qint64 uid = 0;

    // Starts the controller, waits until a login code is there, has the simulator scan it with
    // this phone, and waits for the login to be noticed. The first step that fails or takes too
    // long ends it with false, so callers wrap it in QVERIFY.
    bool logIn(const QString& phone)
    {
        if (!world.ready)
            return false;
        root = world.makeController();
        root->start();
        if (!QTest::qWaitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, slowMs))
            return false;
        uid = world.scan(phone);
        return uid > 0 && QTest::qWaitFor([] { return loggedIn(); }, slowMs);
    }

    // Call it after logIn() has succeeded, as `root` is null until then.
    void showFrame()
    {
        window = test_window::makeActiveWindow();
        GlobalToast::setHost(window.get());
        home = new Home(window.get(), HomeCallbacks{}, root->userRecord());
        home->setGeometry(window->rect());
        home->show();
    }

    QJsonObject admin(const QString& path, QJsonObject body)
    {
        // Names the logged-in user in the body, replacing any uid the caller put there. Before the
        // login this would be 0.
        body.insert(u"uid"_s, uid);
        return world.sim.admin(path, body);
    }

    // The bodies the service received on that path (after /v1/korvi/client/),
    // oldest first.
    QList<QJsonObject> sent(const QString& path)
    {
        QList<QJsonObject> bodies;
        const QJsonArray
            requests = world.sim.adminGet(u"requests?path=/v1/korvi/client/"_s + path).value(u"requests"_s).toArray();
        for (const QJsonValue& request : requests) {
            const QJsonValue body = request.toObject().value(u"body"_s);
            // A recorded body may be an object or JSON text, and both end up as an object. Text
            // that does not parse becomes an empty object but still takes its place, so the list's
            // size remains the number of requests.
            bodies << (body.isObject() ? body.toObject() : QJsonDocument::fromJson(body.toString().toUtf8()).object());
        }
        return bodies;
    }
    QJsonObject lastSent(const QString& path)
    {
        const QList<QJsonObject> bodies = sent(path);
        // With no request yet, the empty object's offset reads as 0. Where 0 is the expected
        // value, check the number of requests first, as emptyAccount() does.
        return bodies.isEmpty() ? QJsonObject() : bodies.last();
    }

    template <typename Screen> Screen* popup(Popup which) const
    {
        // Null while the layer holds no such screen, so tests can wait for this to become set and
        // later check that it is gone.
        return qobject_cast<Screen*>(home->popupLayers()->widget(which));
    }
};

// Reads the full texts, not what is left after a narrow column cut them. Callers use first() and
// last() for the outer columns, which relies on a row creating its cells from left to right.
QStringList cellTexts(QWidget* row)
{
    QStringList texts;
    for (ElidedLabel* label : row->findChildren<ElidedLabel*>())
        texts << label->fullText();
    return texts;
}

} // namespace

// The account page against the simulator, opened from the left column:
// coins, valid and expired cards, both histories paged by button and by the
// page field, the search and the copy of an order number, and Escape.
class AccountJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The frame is a local of the test and is already gone when this runs, so no window or
    // controller still uses what is reset here.
    void cleanup()
    {
        GlobalToast::setHost(nullptr);
        SharedSingletons::reset();
    }

    void accountWithCardsAndHistories()
    {
        LoggedInFrame frame;
        QVERIFY(frame.logIn(u"13700000101"_s));
        // Seven digits, so that the amount has to show two thousands separators.
        frame.admin(u"users"_s, {{u"coin"_s, 1234567}});
        frame.admin(u"users"_s,
                    {{u"add_card"_s,
                      QJsonObject{{u"name"_s, u"七个字的时长卡"_s}, {u"minutes"_s, 120}, {u"valid_hours"_s, 48}}}});
        frame.admin(u"users"_s,
                    {{u"add_card"_s, QJsonObject{{u"name"_s, u"周卡"_s}, {u"minutes"_s, 60}, {u"valid_hours"_s, 24}}}});
        // Negative hours put the end of validity two hours into the past, which makes this the one
        // expired card.
        frame.admin(
            u"users"_s,
            {{u"add_card"_s, QJsonObject{{u"name"_s, u"过期卡"_s}, {u"minutes"_s, 30}, {u"valid_hours"_s, -2}}}});
        // `replace` makes the number exact: the total must be 25, not 25 on top of orders the user
        // already had.
        QCOMPARE(frame.admin(u"history"_s, {{u"kind"_s, u"orders"_s}, {u"count"_s, 25}, {u"replace"_s, true}})
                     .value(u"total"_s)
                     .toInt(),
                 25);
        // Type 1 with value 30 is what the last cell of the spending table shows as "30 金币"
        // further down.
        frame.admin(u"history"_s,
                    {{u"kind"_s, u"costs"_s},
                     {u"count"_s, 12},
                     {u"replace"_s, true},
                     {u"row"_s, QJsonObject{{u"cost_type"_s, 1}, {u"value"_s, 30}}}});
        frame.showFrame();

        // From the left column's "我的账户".
        auto* myAccount = frame.window->findChild<QLabel*>(u"myAccount"_s);
        QVERIFY(myAccount);
        QTest::mouseClick(myAccount, Qt::LeftButton);
        // The popup may appear after the click has returned, so it is waited for before its
        // pointer is taken.
        QTRY_VERIFY(frame.popup<MyAccountPage>(Popup::account));
        MyAccountPage* page = frame.popup<MyAccountPage>(Popup::account);
        QCOMPARE(page->closeButton()->accessibleName(), u"关闭"_s);
        // Shortens the waits after typing but keeps their order: the look at an edit after 10 ms,
        // the fetch after 30.
        page->footer()->setDelays(10, 30);

        // The coins were changed after the login, so the record the frame began with may still
        // hold the old amount.
        QTRY_COMPARE_WITH_TIMEOUT(page->coinBlock()->amountLabel()->text(), u"1,234,567"_s, slowMs);
        CardBlock* cards = page->cardBlock();
        QTRY_COMPARE_WITH_TIMEOUT(cards->cards().size(), 2, slowMs);
        QCOMPARE(cards->countLabel()->text(), u"2张"_s);
        // 120 + 60 minutes; the 30 of the expired card do not count.
        QCOMPARE(cards->remainingLabel()->text(), u"剩余180分钟"_s);
        QCOMPARE(cards->link()->text(), u"失效卡"_s);
        // The order of the cards is not assumed. The tips are gathered and searched: the name of
        // seven characters has one, and 周卡 adds an empty string.
        QStringList tips;
        for (HeldTimeCard* card : cards->cards())
            tips << card->nameLabel()->toolTip();
        QVERIFY2(tips.contains(u"七个字的时长卡"_s) && tips.contains(QString()), qPrintable(tips.join(u'|')));
        // The link switches between valid and expired cards, and its text names the view the next
        // press leads to.
        QTest::mouseClick(cards->link(), Qt::LeftButton);
        QCOMPARE(cards->link()->text(), u"返回"_s);
        QCOMPARE(cards->cards().size(), 1);
        QCOMPARE(cards->cards().first()->objectName(), u"expiredCard"_s);
        QCOMPARE(cards->cards().first()->findChild<QLabel*>(u"cardExpired"_s)->text(), u"已失效"_s);
        QTest::mouseClick(cards->link(), Qt::LeftButton);
        QCOMPARE(cards->cards().size(), 2);

        // Recharge orders, paged by the buttons.
        HistoryTable* table = page->table();
        PagingFooter* footer = page->footer();
        QTRY_COMPARE_WITH_TIMEOUT(footer->summaryText(), u"共25条记录 第 1 / 3 页"_s, slowMs);
        QCOMPARE(table->rowCount(), 10);
        auto* next = footer->findChild<QPushButton*>(u"nextPage"_s);
        // Two presses with no wait between them: even if the answer for page 2 comes in on the
        // way, the table must end on page 3 with 25 - 20 = 5 rows.
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 5, slowMs);
        QCOMPARE(footer->summaryText(), u"共25条记录 第 3 / 3 页"_s);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(footer->field()->text(), u"3"_s);
        // Page 3 starts after two full pages, (3 - 1) * 10 = 20, and the press on the last page
        // must not have moved past it.
        QTRY_COMPARE_WITH_TIMEOUT(frame.lastSent(u"orderhistory"_s).value(u"offset"_s).toInt(), 20, slowMs);

        // By the page field: 9 is beyond the records, the last page is shown;
        // then page 1.
        footer->field()->clear();
        QTest::keyClicks(footer->field(), u"9"_s);
        // Waits until the 9 has been corrected, so that the next entry starts from a settled
        // field.
        QTRY_COMPARE(footer->field()->text(), u"3"_s);
        footer->field()->clear();
        QTest::keyClicks(footer->field(), u"1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 10, slowMs);
        QCOMPARE(footer->summaryText(), u"共25条记录 第 1 / 3 页"_s);

        // Search one order number, then copy it.
        const QString id = table->row(3)->findChild<IdCell*>()->label()->fullText();
        // The number comes from fullText(), as the label may show it cut short while the search
        // and the clipboard need it whole.
        QVERIFY(!id.isEmpty());
        QTest::keyClicks(page->searchBox()->field(), id);
        QTest::mouseClick(page->searchBox()->searchButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(footer->summaryText(), u"共1条记录 第 1 / 1 页"_s, slowMs);
        QCOMPARE(table->rowCount(), 1);
        // Shows that the service was asked to filter, with one condition; the single row alone
        // could also come from filtering in the page.
        QCOMPARE(frame.lastSent(u"orderhistory"_s).value(u"cond_list"_s).toArray(),
                 QJsonArray{QString(u"detail_key__contains:"_s + id)});
        QTest::mouseClick(table->row(0)->findChild<IdCell*>()->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), id);
        QCOMPARE(frame.window->findChild<QLabel*>(u"globalToast"_s)->text(), u"复制成功"_s);

        // The spending tab starts afresh: page 1, no search.
        QTest::mouseClick(page->tabs()->tab(u"2"_s), Qt::LeftButton);
        // Checked without waiting, because the switch itself clears the search and the page number
        // before the new tab's answer arrives.
        QVERIFY(page->searchBox()->field()->text().isEmpty());
        QCOMPARE(footer->field()->text(), u"1"_s);
        QVERIFY(page->tabs()->bar(u"2"_s)->isVisible());
        QVERIFY(!page->tabs()->bar(u"1"_s)->isVisible());
        // 12 records make 2 pages, with 10 rows on the first.
        QTRY_COMPARE_WITH_TIMEOUT(footer->summaryText(), u"共12条记录 第 1 / 2 页"_s, slowMs);
        QCOMPARE(table->rowCount(), 10);
        QCOMPARE(cellTexts(table->header()).first(), u"使用订单编号"_s);
        QCOMPARE(cellTexts(table->row(0)).last(), u"30 金币"_s);
        QCOMPARE(frame.lastSent(u"costhistory"_s).value(u"cond_list"_s).toArray(), QJsonArray());

        // Escape presses the close icon: the popup goes, the page stays.
        test_window::type(frame.window.get(), Qt::Key_Escape);
        // First the navigation's flag, then the layer: the flag is waited for, and by then the
        // page must be gone too. `page` must not be used from here on.
        QTRY_VERIFY(!frame.home->model()->navigation()->isShown(Popup::account));
        QVERIFY(!frame.popup<MyAccountPage>(Popup::account));
        QCOMPARE(frame.home->shownPage(), Page::home);
    }

    void emptyAccount()
    {
        LoggedInFrame frame;
        QVERIFY(frame.logIn(u"13700000102"_s));
        // Sets the zeros outright, so the test does not depend on what a new user starts with.
        frame.admin(u"users"_s, {{u"coin"_s, 0}, {u"duration"_s, 0}});
        frame.admin(u"history"_s, {{u"kind"_s, u"orders"_s}, {u"count"_s, 0}, {u"replace"_s, true}});
        frame.showFrame();
        frame.home->model()->setPageFn(u"account"_s);
        QTRY_VERIFY(frame.popup<MyAccountPage>(Popup::account));
        MyAccountPage* page = frame.popup<MyAccountPage>(Popup::account);
        page->footer()->setDelays(10, 30);
        // An empty page looks the same before its data has come, so the record and the request are
        // waited for ahead of the checks on empty texts.
        QTRY_COMPARE_WITH_TIMEOUT(page->state()->userRecord().value(u"uid"_s).toInteger(), frame.uid, slowMs);
        QTRY_COMPARE_WITH_TIMEOUT(frame.sent(u"account"_s).size(), 1, slowMs);
        QCOMPARE(page->cardBlock()->emptyLabel()->text(), u"暂无时长卡数据"_s);
        QVERIFY(page->cardBlock()->emptyLabel()->isVisible());
        QCOMPARE(page->cardBlock()->countLabel()->text(), u"0张"_s);
        QTest::mouseClick(page->cardBlock()->link(), Qt::LeftButton);
        QCOMPARE(page->cardBlock()->emptyLabel()->text(), u"暂无失效卡数据"_s);
        QCOMPARE(page->coinBlock()->amountLabel()->text(), u"0"_s);
        QTRY_COMPARE_WITH_TIMEOUT(frame.sent(u"orderhistory"_s).size(), 1, slowMs);
        QTRY_VERIFY(page->table()->emptyLabel()->isVisible());
        QCOMPARE(page->table()->emptyLabel()->text(), u"暂无订单数据"_s);
        QCOMPARE(page->footer()->summaryText(), u"共0条记录 第 1 / 1 页"_s);
        // Any number stays on page 1, and is still fetched.
        QTest::keyClicks(page->footer()->field(), u"5"_s);
        // The field was not cleared, so the 5 joins the 1 already in it; whatever number that
        // gives, the one page there is holds it to 1. The second request shows that it was fetched
        // all the same.
        QTRY_COMPARE_WITH_TIMEOUT(frame.sent(u"orderhistory"_s).size(), 2, slowMs);
        QCOMPARE(page->footer()->field()->text(), u"1"_s);
        QCOMPARE(frame.lastSent(u"orderhistory"_s).value(u"offset"_s).toInt(), 0);
        // The close icon runs the frame's closePopupFn.
        QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!frame.home->model()->navigation()->isShown(Popup::account));
    }
};

// The invite records over the invitation page: ten a page against the
// simulator, sent without the user id, closed alone by its close icon.
class InviteRecordsJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { SharedSingletons::reset(); }

    void pagesOfInvitees_data()
    {
        QTest::addColumn<int>("invitees");
        QTest::addColumn<QString>("firstPage");
        QTest::addColumn<int>("rowsOnPage2");
        QTest::addColumn<bool>("byEscape");
        // 11 is the smallest number that needs a second page, which then holds a single row.
        QTest::newRow("11: two pages, closed by Escape") << 11 << u"共11条记录 第 1 / 2 页"_s << 1 << true;
        QTest::newRow("none, closed by the icon") << 0 << u"共0条记录 第 1 / 1 页"_s << 0 << false;
    }
    void pagesOfInvitees()
    {
        QFETCH(int, invitees);
        QFETCH(QString, firstPage);
        QFETCH(int, rowsOnPage2);
        QFETCH(bool, byEscape);
        LoggedInFrame frame;
        QVERIFY(frame.logIn(u"13700000103"_s));
        if (invitees > 0)
            frame.admin(u"invitees"_s, {{u"count"_s, invitees}, {u"prize"_s, 30}});
        frame.showFrame();
        // Opened straight through the model, without going by way of the invitation page.
        frame.home->model()->toMethod(MethodName::toInvitelist, QJsonValue());
        QTRY_VERIFY(frame.popup<InvitelistPage>(Popup::inviteList));
        InvitelistPage* page = frame.popup<InvitelistPage>(Popup::inviteList);
        QCOMPARE(page->closeButton()->accessibleName(), u"关闭"_s);
        InviteRecordList* list = page->list();
        PagingFooter* footer = page->footer();
        QTRY_COMPARE_WITH_TIMEOUT(frame.sent(u"getinviterecord"_s).size(), 1, slowMs);
        QTRY_COMPARE_WITH_TIMEOUT(footer->summaryText(), firstPage, slowMs);
        QCOMPARE(list->rowCount(), qMin(invitees, 10));
        QCOMPARE(list->emptyLabel()->isVisible(), invitees == 0);
        // The last column is the prize, 30 as given to the simulator above.
        if (invitees > 0)
            QCOMPARE(cellTexts(list->row(0)).last(), u"30"_s);
        const QJsonObject body = frame.lastSent(u"getinviterecord"_s);
        // The key itself must be missing, so even a uid of 0 would fail; the whole body is printed
        // if it does.
        QVERIFY2(!body.contains(u"uid"_s), QJsonDocument(body).toJson().constData());
        QCOMPARE(body.value(u"limit"_s).toInt(), 10);

        auto* next = footer->findChild<QPushButton*>(u"nextPage"_s);
        QTest::mouseClick(next, Qt::LeftButton);
        // With no invitees the table is empty before and after the press, so the second request is
        // what shows that the button still asks.
        QTRY_COMPARE_WITH_TIMEOUT(frame.sent(u"getinviterecord"_s).size(), 2, slowMs);
        QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), rowsOnPage2, slowMs);
        QTest::mouseClick(next, Qt::LeftButton);
        // Another press at the end changes nothing: 11 invitees stay on page 2, none on page 1.
        QCOMPARE(footer->page(), invitees > 10 ? 2 : 1);

        // Closing it leaves the invitation page's flag as it was.
        const bool invitePageShown = frame.home->model()->navigation()->isShown(Popup::invitePage);
        // Both ways of closing have to meet the same two checks below: this popup's flag goes, and
        // the other flag equals the value noted before.
        if (byEscape)
            test_window::type(frame.window.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!frame.home->model()->navigation()->isShown(Popup::inviteList));
        QCOMPARE(frame.home->model()->navigation()->isShown(Popup::invitePage), invitePageShown);
    }
};

HALVANE_TEST(AccountJourneyTest);
HALVANE_TEST(InviteRecordsJourneyTest);

#include "tst_account_journey.moc"
