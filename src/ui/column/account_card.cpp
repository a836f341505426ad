/*
 * Draws the account box and passes its taps on as signals; what a tap leads to is decided by
 * whoever connects to them. The constructor builds two rows over a painted background, and the
 * balance row creates the two value labels that setUser fills later. Both values go through
 * showValue, which fits them to a fixed column width.
 */
#include "ui/column/account_card.h"

#include "ui/column/card_button.h"
#include "ui/column/user_card_fields.h"
#include "ui/login/tap_label.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr QSize rechargeSize{56, 30};
constexpr QSize exchangeSize{56, 24};
constexpr QSize balanceIconSize{16, 16};
// Two columns and the gap of 8 fill the card exactly: 2 * 104 + 8 = 216 = 244 - 2 * 14.
constexpr int balanceWidth = 104;

} // namespace

AccountCard::AccountCard(QWidget* parent)
    : QWidget(parent)
    , m_background(Style::assetPicture(QStringLiteral("images/home/user_bg.png"), cardSize))
{
    setObjectName(QStringLiteral("accountCard"));
    setFixedSize(cardSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 14);
    layout->setSpacing(0);
    layout->addWidget(buildTopRow());
    layout->addStretch(1);
    layout->addWidget(buildBalanceRow());
}

QWidget* AccountCard::buildTopRow()
{
    auto* row = new QWidget(this);
    // Fixed at the height of the recharge button, the taller of the two, so hiding that button
    // does not make the row lower.
    row->setFixedHeight(rechargeSize.height());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_title = new TapLabel(QStringLiteral("我的账户"), row);
    m_title->setObjectName(QStringLiteral("myAccount"));
    m_title->setCursor(Qt::PointingHandCursor);
    m_title->setStyleSheet(Style::text(14, Qt::white, 800));
    m_recharge = new CardButton(QStringLiteral("充值"),
                                Style::assetPicture(QStringLiteral("images/home/charge.png"), rechargeSize),
                                rechargeSize, row);
    m_recharge->setObjectName(QStringLiteral("recharge"));
    m_exchange = new CardButton(QStringLiteral("兑换"), exchangeSize, row);
    m_exchange->setObjectName(QStringLiteral("exchange"));
    layout->addWidget(m_title);
    // Keeps the buttons at the right edge, so the exchange button does not move when the recharge
    // button is hidden.
    layout->addStretch(1);
    layout->addWidget(m_recharge);
    layout->addWidget(m_exchange);
    connect(m_title, &TapLabel::tapped, this, &AccountCard::accountTapped);
    connect(m_recharge, &CardButton::clicked, this, &AccountCard::rechargeTapped);
    connect(m_exchange, &CardButton::clicked, this, &AccountCard::exchangeTapped);
    return row;
}

QWidget* AccountCard::buildBalanceRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // buildBalance sets m_coin and m_time through its last parameter, so the object names can be
    // given only after both calls.
    layout->addWidget(buildBalance(QStringLiteral("images/home/coin_s.png"), QStringLiteral("金币"), m_coin));
    layout->addWidget(buildBalance(QStringLiteral("images/home/timer.png"), QStringLiteral("时长"), m_time));
    layout->addStretch(1);
    m_coin->setObjectName(QStringLiteral("coinText"));
    m_time->setObjectName(QStringLiteral("timeText"));
    return row;
}

// Builds one column, icon and caption above the value, and hands the value label back through
// `value`. The label starts empty until setUser runs.
QWidget* AccountCard::buildBalance(const QString& icon, const QString& label, QLabel*& value)
{
    auto* column = new QWidget(this);
    column->setFixedWidth(balanceWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = new QHBoxLayout;
    caption->setSpacing(4);
    auto* picture = new QLabel(column);
    picture->setFixedSize(balanceIconSize);
    picture->setPixmap(Style::assetPicture(icon, balanceIconSize));
    auto* name = new QLabel(label, column);
    name->setStyleSheet(Style::text(12, StyleColors::softWhite));
    caption->addWidget(picture);
    caption->addWidget(name);
    caption->addStretch(1);
    value = new QLabel(column);
    value->setFixedWidth(balanceWidth);
    // The font is set on the label itself as well as in the style sheet, because showValue
    // measures with the label's fontMetrics and a style sheet's font takes effect only when the
    // widget is polished. Size and weight must match the style sheet below, or the text would be
    // cut at the wrong place.
    QFont valueFont = value->font();
    valueFont.setPixelSize(14);
    valueFont.setWeight(QFont::ExtraBold);
    value->setFont(valueFont);
    value->setStyleSheet(Style::text(14, Qt::white, 800));
    layout->addLayout(caption);
    layout->addWidget(value);
    return column;
}

void AccountCard::showValue(QLabel* label, const QString& text)
{
    // One line: a value too long for its column ends in an ellipsis.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, balanceWidth));
    // Keeps the full value, which the visible text may have lost to the ellipsis.
    label->setAccessibleName(text);
}

void AccountCard::setUser(const UserCardFields& fields)
{
    showValue(m_coin, fields.coinText);
    showValue(m_time, fields.timeText);
}

void AccountCard::setShowShop(bool offered)
{
    m_recharge->setVisible(offered);
}

// The children are painted after their parent, so the rows appear on top of the picture.
void AccountCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}
