#pragma once

#include "ui/home/page.h"
#include "ui/home/popup_stack.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

// The main frame's page and popup state: which page fills the right-hand
// side, which popups lie over it, and what the payment and zone popups were
// opened with. Opening or closing popups never changes the page.
class HomeNavigation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether a popup has a screen to show; a popup without one is refused,
    // so no flag stays set with nothing on screen. Unset, every popup shows.
    void setShowable(std::function<bool(Popup)> showable) { m_showable = std::move(showable); }
    bool isShowable(Popup popup) const { return !m_showable || m_showable(popup); }

    // "shop", "home", "account", "region" (with the zone data), or a side-menu
    // index as text ("0", "1", "2").
    void setPageFn(const QString& name, const QJsonObject& data = {});
    void toRechargeFn(const QJsonObject& payment);
    void closePopupFn();
    void closeInvitePopupFn();
    void toShowSignIn();
    void toShowInventPage();
    void showPopup(Popup popup);
    void hidePopup(Popup popup);

    Page currentPage() const { return m_currentPage; }
    const PopupStack& popups() const { return m_popups; }
    bool isShown(Popup popup) const { return m_popups.isShown(popup); }
    const QJsonObject& paymentData() const { return m_paymentData; }
    const QJsonObject& regionData() const { return m_regionData; }

Q_SIGNALS:
    void changed();
    // The left column should select this side-menu item.
    void sideMenuSelected(int index);

private:
    void showPage(Page page);

    bool refused(Popup popup) const;

    std::function<bool(Popup)> m_showable;
    Page m_currentPage = Page::home;
    PopupStack m_popups;
    QJsonObject m_paymentData;
    QJsonObject m_regionData;
};
