/*
 * Joins a framed text field and a button into one search control that knows nothing of what is
 * searched. Each change of the text is passed on through textTyped, and Enter or the button emits
 * searchClicked without the text, which the owner has from textTyped or reads from field().
 */
#include "ui/account/search_box.h"

#include "core/state/global_notify.h"
#include "ui/style/asset_picture.h"
#include "ui/style/button_style.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/surface_style.h"
#include "ui/style/theme_follower.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr QSize iconSize{16, 16};
constexpr QSize fieldFrameSize{260, 32};
constexpr ButtonShape searchShape{.size = QSize(64, 32), .radius = 4, .pixelSize = 14};

} // namespace

SearchBox::SearchBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("searchBox"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("searchFrame"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    m_frame->setFixedSize(fieldFrameSize);
    auto* inside = new QHBoxLayout(m_frame);
    // The field gets what remains of the frame: 260 - 10 - 6 for the margins, 16 for the icon and
    // 6 for the gap leave 222.
    inside->setContentsMargins(10, 0, 6, 0);
    inside->setSpacing(6);
    m_icon = new QLabel(m_frame);
    m_icon->setObjectName(QStringLiteral("searchIcon"));
    m_icon->setFixedSize(iconSize);
    // The icon is set once here and not in applyTheme, so it is the same picture in both skins.
    m_icon->setPixmap(Style::assetPicture(QStringLiteral("images/account/search.png"), iconSize));
    m_field = new QLineEdit(m_frame);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("请输入订单号查询"));
    m_field->setAccessibleName(QStringLiteral("请输入订单号查询"));
    inside->addWidget(m_icon);
    inside->addWidget(m_field, 1);
    m_search = new QPushButton(QStringLiteral("搜索"), this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setFixedSize(searchShape.size);
    m_search->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_frame);
    row->addWidget(m_search);

    // textChanged also fires for changes made by code, so clear() reaches the listener too and its
    // stored text does not go stale. Clearing an empty field emits nothing.
    connect(m_field, &QLineEdit::textChanged, this, &SearchBox::textTyped);
    connect(m_field, &QLineEdit::returnPressed, this, &SearchBox::searchClicked);
    connect(m_search, &QPushButton::clicked, this, &SearchBox::searchClicked);
    Style::followTheme(this, &SearchBox::applyTheme);
}

void SearchBox::clear()
{
    m_field->clear();
}

void SearchBox::applyTheme()
{
    const ThemeAccount& account = GlobalNotify::instance().theme().account;
    const QColor fill = Style::themed(account.search, Qt::white);
    // Qt style sheets pass down to child widgets, so the box style is given the frame's object
    // name to aim at.
    m_frame->setStyleSheet(Style::namedBox(m_frame->objectName(), fill, 4));
    m_field->setStyleSheet(Style::lineEdit(
        {.background = Qt::transparent, .border = std::nullopt, .text = Style::themed(account.text, Qt::black)}));
    // The hint has its own colour role in the palette. palette() returns a copy, so the changed
    // one has to be set back.
    QPalette hint = m_field->palette();
    hint.setColor(QPalette::PlaceholderText, Style::themed(account.searchtext, Qt::gray));
    m_field->setPalette(hint);
    m_search->setStyleSheet(Style::accentButton(searchShape));
}
