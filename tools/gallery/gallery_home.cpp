// The main frame's plain page and the title bar over it.
#include "gallery_registry.h"

#include "ui/frame/home.h"
#include "ui/shell/top_menu.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The plain scene uses this record as it is; the logout scene changes a copy.
QJsonObject sampleUser()
{
    return QJsonObject{{u"uid"_s, 10001},
                       {u"name"_s, QStringLiteral("云端旅人")},
                       {u"phone"_s, u"13800000001"_s},
                       {u"coin"_s, 128},
                       {u"duration"_s, 95},
                       {u"res_state"_s, 0},
                       {u"zone_id"_s, 0}};
}

// Adds the bar across the full window width at the height TopMenu itself defines. Call it after
// creating the frame, so the raise lifts the bar above it.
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
    // insert() replaces the value of an existing key, so state 0 becomes 2 and zone 0 becomes 101.
    // Both must be set before the frame is built, since it takes the record in its constructor.
    user.insert(u"res_state"_s, 2);
    user.insert(u"zone_id"_s, 101);
    auto* home = new Home(window, HomeCallbacks{}, user);
    home->setGeometry(window->rect());
    addTitleBar(window);
    // Called last, when the frame has its size and the title bar is in place.
    home->logoutFn();
});
