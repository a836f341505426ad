// The main frame's plain page and the title bar over it.
#include "gallery_registry.h"

#include "ui/home/home.h"
#include "ui/shell/top_menu.h"

#include <QJsonObject>

namespace {

QJsonObject sampleUser()
{
    return QJsonObject{{"uid", 10001}, {"name", QStringLiteral("云端旅人")}, {"phone", "13800000001"},
                       {"coin", 128}, {"duration", 95}, {"res_state", 0}, {"zone_id", 0}};
}

void addTitleBar(QWidget* window)
{
    auto* bar = new TopMenu(window);
    bar->setGeometry(0, 0, window->width(), TopMenu::stripHeight);
    bar->raise();
}

} // namespace

GALLERY_SCENE(home_plain, [](QWidget* window) -> void {
    auto* home = new Home(window, HomeCallbacks{}, sampleUser());
    home->setGeometry(window->rect());
    addTitleBar(window);
});

GALLERY_SCENE(home_logout_confirm_in_use, [](QWidget* window) -> void {
    QJsonObject user = sampleUser();
    user.insert("res_state", 2);
    user.insert("zone_id", 101);
    auto* home = new Home(window, HomeCallbacks{}, user);
    home->setGeometry(window->rect());
    addTitleBar(window);
    home->logoutFn();
});
