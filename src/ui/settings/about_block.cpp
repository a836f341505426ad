/*
 * Builds the about section of the settings: a heading, a row with logo, name and version, and a
 * row with two links. The constructor makes all widgets first, because both setUrls and the theme
 * callback write to them. The owner then supplies the version and the addresses. A pressed link
 * only reports its kind through a signal; opening the address is left to the receiver.
 */
#include "ui/settings/about_block.h"

#include "ui/settings/setting_colors.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int linkGap = 12;

// The focus rule removes the outline and sets bold text instead, so a link reached with the
// keyboard can still be told from the other.
QString linkLook(const QColor& color)
{
    return QStringLiteral("QPushButton { color: %1; font-size: 14px; text-decoration: underline; border: none;"
                          " background: transparent; padding: 0; }"
                          " QPushButton:focus { outline: none; font-weight: 700; }")
        .arg(Style::colorName(color));
}

} // namespace

AboutBlock::AboutBlock(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutBlock"));
    m_heading = new QLabel(QStringLiteral("关于Halvane"), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_heading);
    column->addWidget(identityRow());
    column->addWidget(linkRow());
    setUrls({});
    Style::followTheme(this, &AboutBlock::applyTheme);
}

QWidget* AboutBlock::identityRow()
{
    auto* row = new QWidget(this);
    m_logo = new QLabel(row);
    m_logo->setFixedSize(logoSize, logoSize);
    m_logo->setPixmap(Style::assetPicture(QStringLiteral("images/logo.png"), QSize(logoSize, logoSize)));
    m_logo->setAccessibleName(QStringLiteral("Halvane"));
    m_name = new QLabel(QStringLiteral("Halvane"), row);
    m_version = new QLabel(QStringLiteral("版本："), row);
    m_version->setObjectName(QStringLiteral("version"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_name);
    texts->addWidget(m_version);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_logo);
    layout->addLayout(texts);
    // The stretch takes the spare width and keeps the logo and texts together at the left.
    layout->addStretch(1);
    return row;
}

QWidget* AboutBlock::linkRow()
{
    auto* row = new QWidget(this);
    m_userLink = link(QStringLiteral("用户协议"), QStringLiteral("userProtocol"), row);
    m_privacyLink = link(QStringLiteral("隐私政策"), QStringLiteral("privacyProtocol"), row);
    // The gap is a widget and not layout spacing, so that it can be hidden. With only a privacy
    // address set, the user link and the gap both vanish and the privacy link starts at the left
    // edge.
    m_linkGap = new QWidget(row);
    m_linkGap->setFixedWidth(linkGap);
    // SetPage::toProtocol chooses the address by this letter, so a changed letter must be changed
    // there too.
    connect(m_userLink, &QPushButton::clicked, this, [this] { Q_EMIT protocolTapped(QStringLiteral("u")); });
    connect(m_privacyLink, &QPushButton::clicked, this, [this] { Q_EMIT protocolTapped(QStringLiteral("p")); });
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_userLink);
    layout->addWidget(m_linkGap);
    layout->addWidget(m_privacyLink);
    layout->addStretch(1);
    return row;
}

QPushButton* AboutBlock::link(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    return button;
}

void AboutBlock::setVersion(const QString& version)
{
    // The text is built anew with its prefix, so a second call replaces the earlier version.
    m_version->setText(QStringLiteral("版本：") + version);
}

void AboutBlock::setUrls(const ProtocolUrls& urls)
{
    m_userLink->setVisible(!urls.user.isEmpty());
    // The gap follows the user link alone. With only a user address it stays visible, but just
    // empty space comes after it.
    m_linkGap->setVisible(!urls.user.isEmpty());
    m_privacyLink->setVisible(!urls.privacy.isEmpty());
}

void AboutBlock::applyTheme()
{
    // The colours are read on each call and not kept, so a theme change reaches the labels and
    // links.
    const SettingColors colors = SettingColors::now();
    m_heading->setStyleSheet(Style::text(18, colors.title, 700));
    m_name->setStyleSheet(Style::text(16, colors.title, 700));
    m_version->setStyleSheet(Style::text(14, colors.label));
    m_userLink->setStyleSheet(linkLook(colors.label));
    m_privacyLink->setStyleSheet(linkLook(colors.label));
}
