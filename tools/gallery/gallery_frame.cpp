// The main frame with its left column: the pages beside it, each side-menu
// entry selected, the store hidden, the user card's two heights and its hover
// states.
#include "gallery_registry.h"

#include "ui/column/account_card.h"
#include "ui/column/bottom_page.h"
#include "ui/column/card_button.h"
#include "ui/column/side_menu.h"
#include "ui/column/side_menu_item.h"
#include "ui/column/user_info.h"
#include "ui/column/user_row.h"
#include "ui/frame/home.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/shell/top_menu.h"

#include <QApplication>
#include <QEnterEvent>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QJsonObject user(qint64 coin, qint64 minutes)
{
    return QJsonObject{{u"uid"_s, 10001},
                       {u"name"_s, QStringLiteral("云端旅人")},
                       {u"phone"_s, u"13800000001"_s},
                       {u"coin"_s, coin},
                       {u"duration"_s, minutes},
                       {u"res_state"_s, 0},
                       {u"zone_id"_s, 0}};
}

Home* frame(QWidget* window, const QJsonObject& record = user(12800, 935))
{
    auto* home = new Home(window, HomeCallbacks{}, record);
    // Nothing answers the frame's own fetch here: hand the sample down again
    // after every change, as the root controller's polls would.
    QObject::connect(home->model(), &HomeModel::changed, home, [home, record] { home->setUserRecord(record); });
    home->setGeometry(window->rect());
    home->show();
    auto* bar = new TopMenu(window);
    bar->setGeometry(0, 0, window->width(), TopMenu::stripHeight);
    bar->show();
    bar->raise();
    return home;
}

void hover(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent enter(centre, widget->mapTo(widget->window(), centre), widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &enter);
}

SideMenu* menuOf(Home* home)
{
    return home->userInfoStateKey()->sideMenuKey();
}

} // namespace

GALLERY_SCENE(frame_logged_in, [](QWidget* window) -> void { frame(window); });

GALLERY_SCENE(frame_menu_store,
              [](QWidget* window) -> void { frame(window)->model()->navigation()->setPageFn(u"1"_s); });

GALLERY_SCENE(frame_menu_settings,
              [](QWidget* window) -> void { frame(window)->model()->navigation()->setPageFn(u"2"_s); });

GALLERY_SCENE(frame_menu_hover, [](QWidget* window) -> void { hover(menuOf(frame(window))->item(2)); });

GALLERY_SCENE(frame_store_hidden, [](QWidget* window) -> void {
    Home* home = frame(window);
    // The flag comes from the user configuration, which nothing serves here:
    // the column is told after each of the frame's refreshes instead.
    const auto hideStore = [home] {
        menuOf(home)->setShowShop(false);
        home->userInfoStateKey()->bottomPage()->setShowShop(false);
    };
    QObject::connect(home->model(), &HomeModel::changed, home, hideStore);
    hideStore();
});

GALLERY_SCENE(frame_low_balance, [](QWidget* window) -> void { frame(window, user(5, 3)); });

GALLERY_SCENE(frame_no_name_long_balance, [](QWidget* window) -> void {
    QJsonObject record = user(987654321012, -1);
    record.remove(u"name"_s);
    record.remove(u"phone"_s);
    frame(window, record);
});

GALLERY_SCENE(frame_logout_hover,
              [](QWidget* window) -> void { hover(frame(window)->userInfoStateKey()->bottomPage()->userRow()); });

GALLERY_SCENE(frame_card_buttons_hover, [](QWidget* window) -> void {
    Home* home = frame(window, user(5, 3));
    AccountCard* card = home->userInfoStateKey()->bottomPage()->accountCard();
    hover(card->rechargeButton());
    hover(card->exchangeButton());
});
