/*
 * Applies page and popup requests to the current page and the PopupStack, then emits changed() so
 * the frame can redraw. Popups pass through refused() before a flag is set, and data for a popup
 * is stored before it opens.
 */
#include "ui/home/home_navigation.h"

#include "core/log/log.h"

void HomeNavigation::setPageFn(const QString& name, const QJsonObject& data)
{
    if (name == QLatin1String("shop")) {
        showPage(Page::store);
    } else if (name == QLatin1String("home")) {
        showPage(Page::home);
    } else if (name == QLatin1String("account")) {
        showPopup(Popup::account);
    } else if (name == QLatin1String("region")) {
        // Set before showPopup so that a changed() listener reads the new zone data. It is kept
        // even if the popup is refused.
        m_regionData = data;
        showPopup(Popup::region);
    } else {
        // Other text is taken as a menu index: "1" gives the store, and an unknown name ends up on
        // settings.
        showPage(Pages::fromMenuText(name));
    }
}

void HomeNavigation::showPage(Page page)
{
    m_currentPage = page;
    Q_EMIT sideMenuSelected(Pages::menuIndex(page));
    Q_EMIT changed();
}

void HomeNavigation::toRechargeFn(const QJsonObject& payment)
{
    m_paymentData = payment;
    showPopup(Popup::pay);
}

void HomeNavigation::closePopupFn()
{
    m_popups.closePopups();
    Q_EMIT changed();
}

void HomeNavigation::closeInvitePopupFn()
{
    m_popups.closeInviteList();
    Q_EMIT changed();
}

bool HomeNavigation::refused(Popup popup) const
{
    if (isShowable(popup))
        return false;
    Log::info(QStringLiteral("popup without a screen not shown: ") + PopupStack::name(popup));
    return true;
}

void HomeNavigation::toShowSignIn()
{
    if (refused(Popup::signin))
        return;
    // The stack may decline because another popup is in the way; nothing changed then, so no
    // signal is sent.
    if (m_popups.showSignIn())
        Q_EMIT changed();
}

void HomeNavigation::toShowInventPage()
{
    if (refused(Popup::invitePage))
        return;
    if (m_popups.showInvitePage())
        Q_EMIT changed();
}

void HomeNavigation::showPopup(Popup popup)
{
    if (refused(popup))
        return;
    m_popups.show(popup);
    Q_EMIT changed();
}

void HomeNavigation::hidePopup(Popup popup)
{
    m_popups.hide(popup);
    Q_EMIT changed();
}
