#pragma once

#include <QLatin1String>
#include <QList>

#include <array>

// The main frame's popup pages, one per documented flag.
enum class Popup {
    pay,        // payment
    account,    // account page
    region,     // zone selection
    signin,     // daily check-in
    identity,   // real-name verification
    newUser,    // new-user gift
    invitePage, // invitations
    inviteList, // invite records (keep it last: the count below follows it)
};
inline constexpr int popupCount = int(Popup::inviteList) + 1;

// Which popups lie over the main frame's page, and the rules that open and
// close them. Popups are independent: several can be shown at once, and they
// stack in one fixed order whatever order they opened in.
class PopupStack {
public:
    static constexpr int count = popupCount;

    // Bottom to top.
    static const std::array<Popup, count>& stackingOrder();
    // The flag's documented name ("pay", "newUser", ...).
    static QLatin1String name(Popup popup);

    bool isShown(Popup popup) const;
    // The shown popups, bottom to top.
    QList<Popup> shown() const;

    void show(Popup popup);
    void hide(Popup popup);

    // Every popup but the new-user gift, which only its own close control hides.
    void closePopups();
    // Only the invite records; the invitation page under them stays.
    void closeInviteList();
    // The check-in opens only when no payment, account, zone, invitation or
    // invite-records popup is in the way; true when it opened.
    bool showSignIn();
    // The invitation page opens only when no payment, account, zone, check-in
    // or invite-records popup is in the way; true when it opened.
    bool showInvitePage();

private:
    bool anyShown(std::initializer_list<Popup> popups) const;

    std::array<bool, count> m_shown{};
};
