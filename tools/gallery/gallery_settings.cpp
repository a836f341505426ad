// The settings page beside the left column: with and without the WeChat
// binding entry, with the save row of an edited name, with each skin's
// preview chosen; and the exchange-code dialog, empty and filled.
#include "gallery_registry.h"

#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/exchange/exchange_code.h"
#include "ui/frame/home.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/settings/set_page.h"
#include "ui/shell/top_menu.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QJsonObject user(const QJsonValue& openid)
{
    return QJsonObject{{u"uid"_s, 10001},       {u"name"_s, QStringLiteral("云端旅人")},
                       {u"coin"_s, 12800},      {u"duration"_s, 935},
                       {u"res_state"_s, 0},     {u"zone_id"_s, 0},
                       {u"wx_openid"_s, openid}};
}

// The gallery never reads or writes the user's own preferences.
void useGalleryPreferences()
{
    static QTemporaryDir folder;
    PreferenceStore& prefs = PreferenceStore::instance();
    prefs.useLocation(folder.filePath(u"gallery-prefs.ini"_s), u"halvane-gallery"_s);
    prefs.open();
    saveDataFromCache(PrefKey::uprotocol, u"https://example.invalid/agreement"_s);
    saveDataFromCache(PrefKey::pprotocol, u"https://example.invalid/privacy"_s);
}

// The main frame on its settings page, the title bar over it.
SetPage* settingsPage(QWidget* window, const QJsonValue& openid)
{
    useGalleryPreferences();
    const QJsonObject record = user(openid);
    auto* home = new Home(window, HomeCallbacks{}, record);
    home->setGeometry(window->rect());
    home->show();
    home->model()->navigation()->setPageFn(u"2"_s);
    auto* bar = new TopMenu(window);
    bar->setGeometry(0, 0, window->width(), TopMenu::stripHeight);
    bar->show();
    bar->raise();
    auto* page = qobject_cast<SetPage*>(home->pageWidget());
    // Nothing answers the page's own fetch here: it gets the sample.
    page->useOwnRecord(record);
    return page;
}

void openExchange(QWidget* window, const QString& typed)
{
    SetPage* page = settingsPage(window, u"wx-gallery"_s);
    ExchangeCode* dialog = ExchangeCode::open(page, nullptr);
    dialog->codeField()->setText(typed);
}

} // namespace

GALLERY_SCENE(settings_bound, [](QWidget* window) -> void { settingsPage(window, u"wx-gallery"_s); });

GALLERY_SCENE(settings_binding_entry, [](QWidget* window) -> void { settingsPage(window, QString()); });

GALLERY_SCENE(settings_name_edited, [](QWidget* window) -> void {
    SetPage* page = settingsPage(window, u"wx-gallery"_s);
    page->nameField()->selectAll();
    page->nameField()->insert(u"星河漫游者"_s);
});

GALLERY_SCENE(exchange_empty, [](QWidget* window) -> void { openExchange(window, QString()); });

GALLERY_SCENE(exchange_filled, [](QWidget* window) -> void { openExchange(window, u"KORVI-WELCOME-2024"_s); });
