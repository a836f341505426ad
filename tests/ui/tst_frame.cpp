/*
 * Runs the main frame and its column widgets as real Qt widgets and compares what they show with
 * expected values. Tests that need navigation, popups or server answers build a Frame, while the
 * card, avatar and menu look tests create just the one widget they check. Data functions supply
 * rows that the test of the same name fetches, with a fresh set of widgets for each row. Results
 * that arrive through the event loop are polled with the QTRY macros, and results of a direct call
 * or event are compared at once. The theme is shared by the whole process, so it is put back after
 * each row.
 */
#include "test_registry.h"

#include "api_answers.h"
#include "stub_http_server.h"

#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/column/account_card.h"
#include "ui/column/bottom_page.h"
#include "ui/column/card_button.h"
#include "ui/column/side_menu.h"
#include "ui/column/side_menu_item.h"
#include "ui/column/user_info.h"
#include "ui/column/user_row.h"
#include "ui/frame/home.h"
#include "ui/frame/popup_layers.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/widgets/bing_wechat_dialog.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A logged-in main frame in a window of the real size, its requests answered
// by a loopback stub.
struct Frame {
    // The world takes the stub's address, so the server must be constructed first; the member
    // order below guarantees it.
    explicit Frame(const QJsonObject& clientConfig = {}, const QJsonObject& record = {})
        : world(server.url(), clientConfig)
    {
        // The size is set before Home exists because Home takes its geometry from window.rect().
        // The page width check in pageSwitching relies on the same 1200.
        window.resize(1200, 700);
        home = new Home(&window, HomeCallbacks{}, record);
        home->setGeometry(window.rect());
        // isVisible() is true only when the ancestors are shown as well, so the visibility checks
        // in the tests need this window on screen.
        window.show();
    }

    HomeNavigation* navigation() const { return home->model()->navigation(); }
    SideMenu* menu() const { return home->userInfoStateKey()->sideMenuKey(); }
    BottomPage* card() const { return home->userInfoStateKey()->bottomPage(); }

    // Members are built in this order and destroyed in reverse: the window goes first, then the
    // world, and the server last, so the stub outlives the widgets that send it requests.
    StubHttpServer server;
    stub_api::StubWorld world;
    QWidget window;
    Home* home = nullptr;
};

// Sends a made-up enter or leave event without moving the real cursor. sendEvent delivers before
// it returns, so callers can check the effect on the next line, and the event can live on the
// stack.
void hover(QWidget* widget, bool inside)
{
    if (inside) {
        const QPointF centre = QRectF(widget->rect()).center();
        // The event wants the same point three times: in widget, window and screen coordinates.
        QEnterEvent enter(centre, widget->mapTo(widget->window(), centre), widget->mapToGlobal(centre));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

// The page widgets in the page area that are still meant to be seen.
QStringList shownPages(const Home* home)
{
    QStringList names;
    // Only direct children count as pages; without that option, widgets nested inside a page would
    // be listed too.
    for (const QWidget* page :
         home->findChild<QWidget*>(u"pageArea"_s)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden() reads the widget's own hidden state, so the answer does not depend on whether
        // the ancestors are on screen.
        if (!page->isHidden())
            names << page->objectName();
    }
    return names;
}

// Encodes a small red picture as PNG in memory, so the avatar test has a valid body to serve and a
// colour it can recognise.
QByteArray redSquare()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

QImage avatarOf(const BottomPage& card)
{
    // Converted to an image because QImage compares by pixel content, while QPixmap has no such
    // comparison.
    return card.findChild<QLabel*>(u"avatar"_s)->pixmap().toImage();
}

} // namespace

// The main frame's drawing: the left column beside one page, the side menu in
// step with the page, and the user card's data, warning and actions.
class FrameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. Without it the light row of
    // selectedLook would leave its skin on for whatever runs next.
    void cleanup() { GlobalNotify::instance().setThemeMode(QString(THEME_MODE::DARK)); }

    void pageSwitching_data()
    {
        // The requests are sent in order and only the final state is checked. Menu requests are
        // digits and others are words, so "1" and "shop" must both end on goodsPage with entry 1
        // selected.
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("menuItem");
        QTest::newRow("start") << QStringList{} << "homePage" << 0;
        QTest::newRow("shop") << QStringList{u"shop"_s} << "goodsPage" << 1;
        QTest::newRow("settings from the menu") << QStringList{u"2"_s} << "setPage" << 2;
        QTest::newRow("store from the menu") << QStringList{u"1"_s} << "goodsPage" << 1;
        QTest::newRow("back home") << QStringList{u"2"_s, u"home"_s} << "homePage" << 0;
        QTest::newRow("account keeps the page") << QStringList{u"2"_s, u"account"_s} << "setPage" << 2;
        QTest::newRow("zone popup keeps the page") << QStringList{u"shop"_s, u"region"_s} << "goodsPage" << 1;
    }
    // One page at a time beside the column; the menu marks the page shown.
    void pageSwitching()
    {
        QFETCH(QStringList, requests);
        QFETCH(QString, page);
        QFETCH(int, menuItem);
        Frame frame;
        for (const QString& request : requests)
            frame.navigation()->setPageFn(request);
        // Comparing the whole list also fails while the previous page is still shown next to the
        // new one, so this waits until exactly one is left.
        QTRY_COMPARE(shownPages(frame.home), QStringList{page});
        QCOMPARE(frame.home->pageWidget()->objectName(), page);
        QCOMPARE(frame.home->pageWidget()->mapTo(frame.home, QPoint(0, 0)), QPoint(Home::columnSlotWidth, 0));
        QCOMPARE(frame.home->pageWidget()->width(), 1200 - Home::columnSlotWidth);
        QCOMPARE(frame.menu()->selectedIndex(), menuItem);
        // The items keep their own selected flag besides the menu's index. With menuItem 2, items
        // 0 and 1 must read false, which catches an old entry left marked.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(frame.menu()->item(i)->isSelected(), i == menuItem);
    }

    // A tap on a menu entry asks the frame for its page.
    void menuTapSwitchesPage()
    {
        Frame frame;
        QTest::mouseClick(frame.menu()->item(2), Qt::LeftButton);
        // The current page changes within the click itself, while the widgets in the page area may
        // follow later and are waited for.
        QCOMPARE(frame.navigation()->currentPage(), Page::settings);
        QTRY_COMPARE(shownPages(frame.home), QStringList{u"setPage"_s});
        QTest::mouseClick(frame.menu()->item(0), Qt::LeftButton);
        QCOMPARE(frame.navigation()->currentPage(), Page::home);
        QCOMPARE(frame.menu()->selectedIndex(), 0);
    }

    void showShop_data()
    {
        QTest::addColumn<QString>("showShop");
        QTest::addColumn<bool>("storeShown");
        QTest::newRow("hidden") << "0" << false;
        QTest::newRow("shown") << "1" << true;
    }
    // "0" takes the store entry out of the menu (the next entry moves up) and
    // the recharge button off the card; "兑换" stays.
    void showShop()
    {
        QFETCH(QString, showShop);
        QFETCH(bool, storeShown);
        // The flag is put in the stub's client config rather than set on the model, so the first
        // check waits for the model to take it over.
        Frame frame(QJsonObject{{u"show_shop"_s, showShop}});
        QTRY_COMPARE(frame.home->model()->showShop(), storeShown);
        QTRY_COMPARE(frame.menu()->item(1)->isVisible(), storeShown);
        QCOMPARE(frame.menu()->isShowShopFn(1), storeShown);
        // One menu step is an entry's height plus a gap of 8. Entry 2 sits two steps down with the
        // store shown and one step down without it; its index stays 2 either way.
        const int step = SideMenuItem::itemSize.height() + 8;
        QTRY_COMPARE(frame.menu()->item(2)->y(), storeShown ? 2 * step : step);
        QCOMPARE(frame.card()->accountCard()->rechargeButton()->isVisible(), storeShown);
        QVERIFY(frame.card()->accountCard()->exchangeButton()->isVisible());
    }

    void userCard_data()
    {
        // Across these rows the warning appears when coins and minutes are both at most 10 but not
        // both 0: 5 and 0 warn, 10 and 10 warn, 0 and 0 do not, 11 and 3 do not.
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("coinText");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<bool>("warn");
        QTest::addColumn<QJsonObject>("writtenBack");
        QTest::newRow("neither name nor phone") << QJsonObject{{u"uid"_s, 7}} << "-"
                                                << "0"
                                                << "0分钟" << false
                                                << QJsonObject{{u"name"_s, u"-"_s},
                                                               {u"phone"_s, u"-"_s},
                                                               {u"headerurl"_s, u""_s},
                                                               {u"coin"_s, 0},
                                                               {u"duration"_s, 0}};
        QTest::newRow("phone stands in for the name")
            << QJsonObject{{u"uid"_s, 7}, {u"phone"_s, u"13800000001"_s}, {u"coin"_s, 1234567}, {u"duration"_s, 95}}
            << "13800000001"
            << "1,234,567"
            << "95分钟" << false << QJsonObject{{u"name"_s, u"13800000001"_s}, {u"headerurl"_s, u""_s}};
        // The negative duration is changed only for display: the label reads 0 minutes while the
        // card's record must still hold -1.
        QTest::newRow("no time left shows none")
            << QJsonObject{{u"uid"_s, 7}, {u"name"_s, u"云端旅人"_s}, {u"coin"_s, 50}, {u"duration"_s, -1}}
            << "云端旅人"
            << "50"
            << "0分钟" << false << QJsonObject{{u"duration"_s, -1}};
        // An empty writtenBack means this row checks nothing in the record, only what is drawn.
        QTest::newRow("a little left warns")
            << QJsonObject{{u"uid"_s, 7}, {u"name"_s, u"a"_s}, {u"coin"_s, 5}, {u"duration"_s, 0}} << "a"
            << "5"
            << "0分钟" << true << QJsonObject{};
        QTest::newRow("ten and ten still warn")
            << QJsonObject{{u"uid"_s, 7}, {u"name"_s, u"a"_s}, {u"coin"_s, 10}, {u"duration"_s, 10}} << "a"
            << "10"
            << "10分钟" << true << QJsonObject{};
        QTest::newRow("nothing left does not warn")
            << QJsonObject{{u"uid"_s, 7}, {u"name"_s, u"a"_s}, {u"coin"_s, 0}, {u"duration"_s, 0}} << "a"
            << "0"
            << "0分钟" << false << QJsonObject{};
        QTest::newRow("enough coins do not warn")
            << QJsonObject{{u"uid"_s, 7}, {u"name"_s, u"a"_s}, {u"coin"_s, 11}, {u"duration"_s, 3}} << "a"
            << "11"
            << "3分钟" << false << QJsonObject{};
    }
    // What the card shows, the defaults it writes into its copy, and its two
    // heights: the box grows by the warning and the margin above shrinks.
    void userCard()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, name);
        QFETCH(QString, coinText);
        QFETCH(QString, timeText);
        QFETCH(bool, warn);
        QFETCH(QJsonObject, writtenBack);
        QWidget window;
        window.resize(300, 700);
        // Declared after its parent window so that it is destroyed first and detaches itself; in
        // the other order the window would try to delete an object on the stack.
        BottomPage card(&window, {}, {});
        card.setUserRecord(record);
        window.show();
        QCOMPARE(card.findChild<QLabel*>(u"userName"_s)->text(), name);
        QCOMPARE(card.findChild<QLabel*>(u"userId"_s)->text(), u"ID: 7"_s);
        QCOMPARE(card.findChild<QLabel*>(u"coinText"_s)->text(), coinText);
        QCOMPARE(card.findChild<QLabel*>(u"timeText"_s)->text(), timeText);
        QCOMPARE(card.warningShown(), warn);
        QCOMPARE(card.findChild<QWidget*>(u"lowBalance"_s)->isVisible(), warn);
        // Waits for the final height first; the position on the next line is then read once,
        // without waiting.
        QTRY_COMPARE(card.cardHeight(), warn ? BottomPage::tallHeight : BottomPage::shortHeight);
        QCOMPARE(card.findChild<QWidget*>(u"userCard"_s)->y(), warn ? BottomPage::tallMargin : BottomPage::shortMargin);
        // Only the keys named by the row are compared, so other fields in the record may hold
        // anything.
        for (auto it = writtenBack.begin(); it != writtenBack.end(); ++it)
            QCOMPARE(card.userRecord().value(it.key()), it.value());
    }

    void avatar_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ownPicture");
        QTest::newRow("a picture over http") << "http" << 200 << true;
        QTest::newRow("a missing picture") << "http" << 404 << false;
        QTest::newRow("not a web address") << "file" << 200 << false;
    }
    // The user's picture replaces our avatar only when it comes over http(s).
    void avatar()
    {
        QFETCH(QString, scheme);
        QFETCH(int, status);
        QFETCH(bool, ownPicture);
        StubHttpServer server;
        // The 404 row also gets a valid red PNG as its body, so the picture has to be refused for
        // its status and not because it cannot be decoded.
        server.answer(u"/avatar.png"_s, {status, redSquare(), false, "image/png"});
        BottomPage card(nullptr, {}, {});
        // Taken before the record is set, so it is the built-in avatar that the later images are
        // compared with.
        const QImage ours = avatarOf(card);
        QString url = server.url(u"/avatar.png"_s);
        if (scheme != u"http"_s)
            url = u"file:///etc/hostname"_s;
        card.setUserRecord(QJsonObject{{u"uid"_s, 7}, {u"headerurl"_s, url}});
        if (ownPicture) {
            QTRY_VERIFY(avatarOf(card) != ours);
            // The served picture is only 8 pixels wide and high, so red at (20, 20) shows that it
            // was scaled up for the label.
            QCOMPARE(avatarOf(card).pixelColor(20, 20), QColor(Qt::red));
            return;
        }
        // The built-in avatar is in place from the start, so polling for it would pass at once.
        // The test waits for the request to reach the stub, then 50 ms more for a wrong picture to
        // turn up.
        if (scheme == u"http"_s)
            QTRY_COMPARE(server.count(u"/avatar.png"_s), 1);
        QTest::qWait(50);
        QCOMPARE(avatarOf(card), ours);
    }

    // The logout button shows only while the mouse is over the user row, and
    // sends "logout": the frame asks for confirmation.
    void hoverLogout()
    {
        Frame frame;
        UserRow* row = frame.card()->userRow();
        QPushButton* logout = row->logoutButton();
        QVERIFY(!logout->isVisible());
        hover(row, true);
        // The state is a string, "1" or "0", and is checked along with the button's real
        // visibility.
        QCOMPARE(row->logoutShown(), u"1"_s);
        QVERIFY(logout->isVisible());
        hover(row, false);
        QCOMPARE(row->logoutShown(), u"0"_s);
        QVERIFY(!logout->isVisible());
        // A tap on the row itself opens the account popup over the page.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(frame.navigation()->isShown(Popup::account));
        // Popups are tracked apart from the current page; the list must hold this one and nothing
        // else.
        QCOMPARE(frame.navigation()->popups().shown(), QList<Popup>{Popup::account});
        QVERIFY(frame.home->popupLayers()->widget(Popup::account));
        frame.home->model()->closePopupFn();
        QVERIFY(frame.navigation()->popups().shown().isEmpty());
        // The earlier leave hid the button, so the mouse has to enter the row again before the
        // button can be clicked.
        hover(row, true);
        QTest::mouseClick(logout, Qt::LeftButton);
        PopWindowDialog* dialog = frame.home->openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(u"title"_s)->text(), u"提醒"_s);
        QCOMPARE(dialog->findChild<QLabel*>(u"body"_s)->text(), u"确定退出登录吗?"_s);
    }

    void boundActions_data()
    {
        // The page is a digit string compared with both the current page and the menu index. A
        // bound recharge ends on 1 with no exchange signal, a bound exchange stays on 0 with one
        // signal, and the unbound rows stay on 0 with none.
        QTest::addColumn<bool>("bound");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("exchanges");
        QTest::newRow("recharge opens the store") << true << "recharge"
                                                  << "1" << 0;
        QTest::newRow("exchange asks for its dialog") << true << "exchange"
                                                      << "0" << 1;
        QTest::newRow("recharge unbound binds first") << false << "recharge"
                                                      << "0" << 0;
        QTest::newRow("exchange unbound binds first") << false << "exchange"
                                                      << "0" << 0;
    }
    // Recharge and exchange re-read the record and act only for a bound
    // account; otherwise the binding dialog shows instead.
    void boundActions()
    {
        QFETCH(bool, bound);
        QFETCH(QString, button);
        QFETCH(QString, page);
        QFETCH(int, exchanges);
        Frame frame;
        QJsonObject record{{u"uid"_s, 7}, {u"coin"_s, 50}};
        // Being bound is expressed by the presence of wx_openid; the unbound rows leave the key
        // out.
        if (bound)
            record.insert(u"wx_openid"_s, u"wx-7"_s);
        // The frame started with an empty record, so the card can learn of the binding only from
        // this answer, which has to be in place before the click.
        frame.server.answerJson(apiPath(u"getuserinfo"_s), {stub_api::ok(record)});
        frame.server.answerJson(
            apiPath(u"getwxqrcode"_s),
            {stub_api::ok(QJsonObject{{u"qrcode_buff"_s, u"data:image/png;base64,iVBORw0KGgo="_s}})});
        int exchanged = 0;
        connect(frame.home->userInfoStateKey(), &UserInfo::exchangeRequested, this, [&exchanged] { ++exchanged; });
        QTest::mouseClick(frame.card()->findChild<CardButton*>(button), Qt::LeftButton);
        // The check starts within the click, before the server's answer has been handled.
        QVERIFY(frame.card()->isChecking());
        if (bound) {
            QTRY_VERIFY(!frame.card()->isChecking());
        } else {
            QTRY_VERIFY(frame.window.findChild<BingWechatDialog*>());
            // The check stays open for as long as the binding dialog does, not just until the
            // record has arrived.
            QVERIFY(frame.card()->isChecking());
            // A dialog deleted under the check (its window went away) still ends it.
            delete frame.window.findChild<BingWechatDialog*>();
            QTRY_VERIFY(!frame.card()->isChecking());
        }
        // Read after the check has ended, so an unbound tap must not have gone on to open the
        // store once its dialog was gone.
        QCOMPARE(int(frame.navigation()->currentPage()), page.toInt());
        QCOMPARE(frame.menu()->selectedIndex(), page.toInt());
        QCOMPARE(exchanged, exchanges);
    }

    void selectedLook_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("iconChanges");
        QTest::addColumn<QColor>("selectedText");
        QTest::addColumn<QColor>("plainText");
        // The value is ARGB: alpha 0xA8 is 168 of 255, about two thirds opaque white. fromRgba
        // keeps that alpha, whereas the plain QColor constructor would make it opaque and equal to
        // the selected colour.
        QTest::newRow("dark") << QString(THEME_MODE::DARK) << true << QColor(Qt::white) << QColor::fromRgba(0xA8FFFFFF);
        QTest::newRow("light") << QString(THEME_MODE::LIGHT) << false << QColor(Qt::black) << QColor(Qt::black);
    }
    // Only the dark skin marks the selection on the icon and the label.
    void selectedLook()
    {
        QFETCH(QString, mode);
        QFETCH(bool, iconChanges);
        QFETCH(QColor, selectedText);
        QFETCH(QColor, plainText);
        // Set before the menu is created, so its items start out in the skin under test.
        GlobalNotify::instance().setThemeMode(mode);
        SideMenu menu(nullptr, {});
        menu.setSideMenuFn(1);
        SideMenuItem* selected = menu.item(1);
        SideMenuItem* plain = menu.item(0);
        QCOMPARE(selected->shownTextColor(), selectedText);
        QCOMPARE(plain->shownTextColor(), plainText);
        QVERIFY(!selected->shownIcon().isNull());
        // The reference is the active theme's plain store icon at 20 by 20. The size has to match
        // the item's icon, since images of different sizes are never equal and the light row
        // expects equality.
        const QPixmap plainStore = Style::assetPicture(GlobalNotify::instance().theme().leftNab.shop, {20, 20});
        QCOMPARE(selected->shownIcon().toImage() != plainStore.toImage(), iconChanges);
        // The highlight must follow the selection in both skins, including the light one, where
        // icon and text colour stay the same.
        QVERIFY(selected->isHighlighted());
        QVERIFY(!plain->isHighlighted());
    }
};

HALVANE_TEST(FrameTest);

#include "tst_frame.moc"
