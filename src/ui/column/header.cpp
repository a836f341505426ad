/*
 * Shows the logo and the product name in a fixed row at the left, and recolours the name from the
 * current theme.
 */
#include "ui/column/header.h"

#include "core/state/global_notify.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr QSize rowSize{244, 48};
constexpr QSize logoSize{35, 35};

} // namespace

Header::Header(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("header"));
    setFixedSize(rowSize);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->setSpacing(10);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(logoSize);
    logo->setPixmap(Style::assetPicture(QStringLiteral("images/logo.png"), logoSize));
    logo->setAccessibleName(QStringLiteral("Halvane"));
    m_title = new QLabel(QStringLiteral("Halvane"), this);
    m_title->setObjectName(QStringLiteral("productName"));
    layout->addWidget(logo);
    layout->addWidget(m_title);
    layout->addStretch(1);
    // Called after m_title is created, because applyTheme writes to it.
    Style::followTheme(this, &Header::applyTheme);
}

// Reads the theme from GlobalNotify on each call and keeps no copy. White stands in as the
// fallback when the theme's title colour cannot be used.
void Header::applyTheme()
{
    const Theme& theme = GlobalNotify::instance().theme();
    m_title->setStyleSheet(Style::text(16, Style::themed(theme.leftNab.title, Qt::white), 800));
}
