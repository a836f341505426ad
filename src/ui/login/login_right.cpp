/*
 * Switches between the QR panel and the phone panel. A tap that changes the tab sets the login
 * type in GlobalNotify and goes through selectTab(), which keeps m_currentIndex, the tabs' look
 * and the visible stack page in step. The callbacks are split here: fetching a code and logging
 * out go to the QR panel, completing a login to the phone panel. Colours are read from the current
 * theme whenever the tabs are styled or the pane is painted, so applyTheme() just repeats both.
 */
#include "ui/login/login_right.h"

#include "core/log/log.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/login/phone_login.h"
#include "ui/login/qrcode_login.h"
#include "ui/login/tap_label.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int tabGap = 36;
constexpr int tabPixelSize = 20;
constexpr int tabToPanel = 40;
// The column starts a little above the middle; the title bar covers the top 30 px.
constexpr int columnTop = 150;

} // namespace

LoginRight::LoginRight(const LoginCallbacks& callbacks, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginRight"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, columnTop, 0, 0);
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("loginColumn"));
    column->setFixedWidth(Style::formColumnWidth);
    // Equal stretches on both sides keep the fixed-width column centred.
    outer->addStretch();
    outer->addWidget(column);
    outer->addStretch();

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(tabToPanel);
    layout->addWidget(buildTabRow());
    m_stack = new QStackedWidget(column);
    m_qrcodeLogin = new QrcodeLogin(callbacks.getWxQrcodeFn, callbacks.handleLogout, m_stack);
    m_phoneLogin = new PhoneLogin(callbacks.tryLogin, m_stack);
    // The order matters: selectTab() uses qrTab (0) and smsTab (1) directly as stack indexes.
    m_stack->addWidget(m_qrcodeLogin);
    m_stack->addWidget(m_phoneLogin);
    layout->addWidget(m_stack, 1);

    connect(m_qrTab, &TapLabel::tapped, this, &LoginRight::onQrTabTapped);
    connect(m_smsTab, &TapLabel::tapped, this, &LoginRight::onSmsTabTapped);
    Style::followTheme(this, &LoginRight::applyTheme);
}

QrcodeLogin* LoginRight::qrcodeLogin() const
{
    // Defined here because turning a QPointer into a raw pointer needs the complete class, which
    // the header merely forward-declares.
    return m_qrcodeLogin;
}

QWidget* LoginRight::buildTabRow()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("loginTabs"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(tabGap);
    m_qrTab = new TapLabel(QStringLiteral("扫码登录"), row);
    m_qrTab->setObjectName(QStringLiteral("qrTab"));
    m_smsTab = new TapLabel(QStringLiteral("短信登录"), row);
    m_smsTab->setObjectName(QStringLiteral("smsTab"));
    layout->addStretch();
    for (TapLabel* tab : {m_qrTab, m_smsTab}) {
        tab->setCursor(Qt::PointingHandCursor);
        layout->addWidget(tab);
    }
    layout->addStretch();
    return row;
}

void LoginRight::onSmsTabTapped()
{
    // Logged and set on every tap, also when the tab is already selected.
    Log::info(QStringLiteral("短信登录"), {.isReport = false});
    GlobalNotify::instance().setLoginType(LOGIN_TYPE::PHONE);
    selectTab(smsTab);
}

void LoginRight::onQrTabTapped()
{
    // A tap on the selected QR tab does nothing, at the start too, as m_currentIndex begins at
    // qrTab. The setQrCode() below thus runs just when coming back from the phone tab.
    if (m_currentIndex != smsTab)
        return;
    Log::info(QStringLiteral("扫码登录"), {.isReport = false});
    GlobalNotify::instance().setLoginType(LOGIN_TYPE::QRCODE);
    selectTab(qrTab);
    if (m_qrcodeLogin)
        m_qrcodeLogin->setQrCode();
}

void LoginRight::selectTab(int index)
{
    // Set first: styleTabs() reads it to tell which tab is selected.
    m_currentIndex = index;
    styleTabs();
    m_stack->setCurrentIndex(m_currentIndex);
}

void LoginRight::styleTabs()
{
    const ThemeLogin& login = GlobalNotify::instance().theme().login;
    for (TapLabel* tab : {m_qrTab, m_smsTab}) {
        // Turns the label into its index for the comparison: with m_currentIndex at 1, the phone
        // tab gives 1 == 1 and is drawn as selected, while the QR tab gives 0 == 1 and is not.
        const bool selected = (tab == m_qrTab ? qrTab : smsTab) == m_currentIndex;
        const QColor color = selected ? Style::themed(login.loginRightTabFontColorBold, Qt::white)
                                      : Style::themed(login.loginRightTabFontColor, StyleColors::mutedGrey);
        tab->setStyleSheet(Style::tab(tabPixelSize, color, selected, StyleColors::loginAccent));
    }
}

void LoginRight::applyTheme()
{
    styleTabs();
    // The pane's fill is painted from the theme.
    update();
}

void LoginRight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Style::themed(GlobalNotify::instance().theme().login.bg, Qt::black));
}
