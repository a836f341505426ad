/*
 * Maps the page and popup enums to functions that build their screens, by using the enum value as
 * an index into two constant tables.
 */
#include "ui/frame/screen_registry.h"

#include "ui/account/my_account_page.h"
#include "ui/checkin/sign_in_page.h"
#include "ui/identity/identity.h"
#include "ui/invite/invite_page.h"
#include "ui/invite_records/invitelist_page.h"
#include "ui/new_user/new_user_page.h"
#include "ui/pay/charge_page.h"
#include "ui/region/region.h"
#include "ui/scenes/home_page.h"
#include "ui/settings/set_page.h"
#include "ui/store/goods_page.h"

#include <QWidget>

#include <array>

namespace {

template <typename Screen> QWidget* make(QWidget* parent, FrameLink* frame)
{
    return new Screen(parent, frame);
}

// Position is the key, so the entries must follow the enum's order; an entry left out at the end
// would be null.
constexpr std::array<ScreenRegistry::Factory, Pages::count> pages{
    &make<HomePage>,  // Page::home
    &make<GoodsPage>, // Page::store
    &make<SetPage>,   // Page::settings
};

constexpr std::array<ScreenRegistry::Factory, PopupStack::count> popups{
    &make<ChargePage>,     // Popup::pay
    &make<MyAccountPage>,  // Popup::account
    &make<Region>,         // Popup::region
    &make<SignInPage>,     // Popup::signin
    &make<Identity>,       // Popup::identity
    &make<NewUserPage>,    // Popup::newUser
    &make<InvitePage>,     // Popup::invitePage
    &make<InvitelistPage>, // Popup::inviteList
};

} // namespace

namespace ScreenRegistry {

// The bounds-checked at() throws std::out_of_range for a value past the table instead of reading
// beyond it.
Factory page(Page page)
{
    return pages.at(std::size_t(page));
}

Factory popup(Popup popup)
{
    return popups.at(std::size_t(popup));
}

} // namespace ScreenRegistry
