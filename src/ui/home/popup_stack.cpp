/*
 * Keeps one shown flag per popup, indexed by the enum value, and derives the drawing order from a
 * fixed table instead of the order of opening. The show and hide calls are unconditional; only
 * showSignIn and showInvitePage look at other popups first.
 */
#include "ui/home/popup_stack.h"

namespace {

std::size_t slot(Popup popup)
{
    return static_cast<std::size_t>(popup);
}

} // namespace

namespace {

// The stacking order names every popup exactly once.
constexpr bool namesEachOnce(const std::array<Popup, PopupStack::count>& order)
{
    for (int popup = 0; popup < PopupStack::count; ++popup) {
        int seen = 0;
        for (const Popup entry : order)
            seen += int(entry) == popup ? 1 : 0;
        // Zero means the popup is missing from the order, and two or more means it is repeated.
        if (seen != 1)
            return false;
    }
    return true;
}

} // namespace

const std::array<Popup, PopupStack::count>& PopupStack::stackingOrder()
{
    static constexpr std::array<Popup, count> order{Popup::pay,     Popup::account,    Popup::region,
                                                    Popup::signin,  Popup::invitePage, Popup::inviteList,
                                                    Popup::newUser, Popup::identity};
    // If a ninth popup were added to the enum but not here, the last slot would default to pay,
    // pay would be counted twice, and the build would stop.
    static_assert(namesEachOnce(order), "the stacking order names every popup once");
    return order;
}

QLatin1String PopupStack::name(Popup popup)
{
    switch (popup) {
    case Popup::pay:
        return QLatin1String("pay");
    case Popup::account:
        return QLatin1String("account");
    case Popup::region:
        return QLatin1String("region");
    case Popup::signin:
        return QLatin1String("signin");
    case Popup::identity:
        return QLatin1String("identity");
    case Popup::newUser:
        return QLatin1String("newUser");
    case Popup::invitePage:
        return QLatin1String("invitePage");
    case Popup::inviteList:
        return QLatin1String("inviteList");
    }
    return {};
}

bool PopupStack::isShown(Popup popup) const
{
    return m_shown[slot(popup)];
}

QList<Popup> PopupStack::shown() const
{
    QList<Popup> out;
    // Walking the fixed order gives bottom to top without sorting: identity opened before pay
    // still comes out after it.
    for (const Popup popup : stackingOrder()) {
        if (isShown(popup))
            out << popup;
    }
    return out;
}

void PopupStack::show(Popup popup)
{
    m_shown[slot(popup)] = true;
}

void PopupStack::hide(Popup popup)
{
    m_shown[slot(popup)] = false;
}

void PopupStack::closePopups()
{
    // The order names every popup, so a new one is closed here as well without further changes.
    for (const Popup popup : stackingOrder()) {
        if (popup != Popup::newUser)
            hide(popup);
    }
}

void PopupStack::closeInviteList()
{
    hide(Popup::inviteList);
}

bool PopupStack::showSignIn()
{
    // Neither rule looks at the real-name popup or the new-user gift.
    if (anyShown({Popup::pay, Popup::account, Popup::region, Popup::invitePage, Popup::inviteList}))
        return false;
    // The check-in itself is not among the blockers, so asking again while it is shown also
    // returns true.
    show(Popup::signin);
    return true;
}

bool PopupStack::showInvitePage()
{
    // Lists the check-in where showSignIn lists the invitation page, so through these two methods
    // each keeps the other from opening.
    if (anyShown({Popup::pay, Popup::account, Popup::region, Popup::signin, Popup::inviteList}))
        return false;
    show(Popup::invitePage);
    return true;
}

bool PopupStack::anyShown(std::initializer_list<Popup> popups) const
{
    for (const Popup popup : popups) {
        if (isShown(popup))
            return true;
    }
    return false;
}
