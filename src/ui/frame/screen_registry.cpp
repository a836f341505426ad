#include "ui/frame/screen_registry.h"

#include "ui/account/my_account_page.h"
#include "ui/identity/identity.h"
#include "ui/invite_records/invitelist_page.h"
#include "ui/region/region.h"
#include "ui/scenes/home_page.h"

#include <QWidget>

#include <array>

namespace {

template <typename Screen> QWidget* make(QWidget* parent, FrameLink* frame)
{
    return new Screen(parent, frame);
}

// An empty page under the name its screen will have, until the screen comes.
template <const char* name> QWidget* standIn(QWidget* parent, FrameLink*)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    return page;
}
constexpr char goodsPage[] = "goodsPage";
constexpr char setPage[] = "setPage";

constexpr std::array<ScreenRegistry::Factory, Pages::count> pages{
    &make<HomePage>,     // Page::home
    &standIn<goodsPage>, // Page::store
    &standIn<setPage>,   // Page::settings
};

constexpr std::array<ScreenRegistry::Factory, PopupStack::count> popups{
    nullptr,               // Popup::pay
    &make<MyAccountPage>,  // Popup::account
    &make<Region>,         // Popup::region
    nullptr,               // Popup::signin
    &make<Identity>,       // Popup::identity
    nullptr,               // Popup::newUser
    nullptr,               // Popup::invitePage
    &make<InvitelistPage>, // Popup::inviteList
};

} // namespace

namespace ScreenRegistry {

Factory page(Page page)
{
    return pages.at(std::size_t(page));
}

Factory popup(Popup popup)
{
    return popups.at(std::size_t(popup));
}

} // namespace ScreenRegistry
