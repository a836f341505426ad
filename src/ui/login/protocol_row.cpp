/*
 * Lays out the consent line with its two links and opens the address behind a link. The row itself
 * only emits which link was tapped; the login form that owns it looks up the address through
 * urls() and calls openProtocolUrl. setUrls is the way in for addresses, and refresh derives all
 * visibility from them.
 */
#include "ui/login/protocol_row.h"

#include "core/log/log.h"
#include "core/state/global_notify.h"
#include "ui/login/tap_label.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QUrl>

namespace {

constexpr int pixelSize = 12;

} // namespace

ProtocolRow::ProtocolRow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("protocolRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_lead = new QLabel(QStringLiteral("登录即表示同意"), this);
    m_lead->setObjectName(QStringLiteral("protocolLead"));
    m_user = new TapLabel(QStringLiteral("《用户协议》"), this);
    m_user->setObjectName(QStringLiteral("userProtocol"));
    m_privacy = new TapLabel(QStringLiteral("《隐私政策》"), this);
    m_privacy->setObjectName(QStringLiteral("privacyProtocol"));
    layout->addStretch();
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QLabel* label : {m_lead, static_cast<QLabel*>(m_user), static_cast<QLabel*>(m_privacy)})
        layout->addWidget(label);
    layout->addStretch();
    for (TapLabel* link : {m_user, m_privacy}) {
        link->setCursor(Qt::PointingHandCursor);
        // The link colour does not depend on the theme, so it is set once here; applyTheme
        // restyles the lead text alone.
        link->setStyleSheet(Style::text(pixelSize, StyleColors::loginAccent));
    }
    connect(m_user, &TapLabel::tapped, this, [this] { Q_EMIT protocolTapped(QStringLiteral("u")); });
    connect(m_privacy, &TapLabel::tapped, this, [this] { Q_EMIT protocolTapped(QStringLiteral("p")); });
    // No addresses have been set yet, so the row stays hidden until setUrls brings some.
    refresh();
    Style::followTheme(this, &ProtocolRow::applyTheme);
}

void ProtocolRow::setUrls(const ProtocolUrls& urls)
{
    m_urls = urls;
    refresh();
}

void ProtocolRow::applyTheme()
{
    const ThemeLogin& login = GlobalNotify::instance().theme().login;
    m_lead->setStyleSheet(Style::text(pixelSize, Style::themed(login.loginRightTabFontColor, StyleColors::mutedGrey)));
}

// With only a privacy address, the first link is hidden and takes no room in the layout, and the
// stretches keep lead text and remaining link centred.
void ProtocolRow::refresh()
{
    m_user->setVisible(!m_urls.user.isEmpty());
    m_privacy->setVisible(!m_urls.privacy.isEmpty());
    setVisible(!m_urls.bothEmpty());
}

void openProtocolUrl(const QString& url)
{
    Log::info(QStringLiteral("toProtocol: ") + url);
    // QDesktopServices also opens other schemes, such as file or mailto, so the address has to
    // pass this check first.
    if (!isBrowsableUrl(url)) {
        Log::error(QStringLiteral("toProtocol err:") + QStringLiteral("not an http or https address: ") + url);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl(url)))
        Log::error(QStringLiteral("toProtocol err:") + QStringLiteral("the system browser did not open ") + url);
}
