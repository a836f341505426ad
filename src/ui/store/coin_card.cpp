/*
 * Builds a coin package's card, paints its background and turns a press on the price button into a
 * purchase signal. The constructor copies the GoodsCard and fills the labels from it once, so a
 * changed package needs a new card. Styling comes in two ways: setLook hands over the fill that
 * paintEvent draws, while text and button styles reach the children by object name through the
 * sheet from gridStyle.
 */
#include "ui/store/coin_card.h"

#include "ui/store/mark_badge.h"
#include "ui/style/asset_picture.h"
#include "ui/style/button_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int cardRadius = 8;
constexpr QSize coinSize{64, 64};
constexpr int priceHeight = 36;

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // A name with angle brackets shows as typed; by default QLabel detects rich text and would
    // render it.
    label->setTextFormat(Qt::PlainText);
    // Clicks go to the button the label lies on.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

CoinCard::CoinCard(QWidget* parent, const GoodsCard& card)
    : QWidget(parent)
    , m_card(card)
{
    setObjectName(QStringLiteral("coinCard"));
    auto* coin = new QLabel(this);
    coin->setPixmap(Style::assetPicture(QStringLiteral("images/goods/coin.png"), coinSize));
    coin->setFixedSize(coinSize);
    coin->setAccessibleName(QStringLiteral("金币"));
    m_name = plainLabel(card.name(), this);
    m_name->setObjectName(QStringLiteral("goodsName"));
    m_name->setAlignment(Qt::AlignCenter);

    m_price = new QPushButton(this);
    m_price->setObjectName(QStringLiteral("priceButton"));
    m_price->setCursor(Qt::PointingHandCursor);
    m_price->setFixedHeight(priceHeight);
    m_price->setAccessibleName(QStringLiteral("购买%1 %2").arg(card.name(), GoodsCard::priceText(card.price())));
    // A push button draws its own text in one font, so the two prices are child labels, each with
    // its own size and only one struck out.
    m_priceText = plainLabel(GoodsCard::priceText(card.price()), m_price);
    m_priceText->setObjectName(QStringLiteral("price"));
    m_originText = plainLabel(GoodsCard::priceText(card.originPrice()), m_price);
    m_originText->setObjectName(QStringLiteral("originPrice"));
    QFont struck = m_originText->font();
    struck.setStrikeOut(true);
    m_originText->setFont(struck);
    auto* priceRow = new QHBoxLayout(m_price);
    priceRow->setContentsMargins(8, 0, 8, 0);
    priceRow->setSpacing(6);
    priceRow->addStretch(1);
    priceRow->addWidget(m_priceText, 0, Qt::AlignVCenter);
    priceRow->addWidget(m_originText, 0, Qt::AlignVCenter);
    priceRow->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 24, 16, 16);
    column->setSpacing(10);
    column->addWidget(coin, 0, Qt::AlignHCenter);
    column->addWidget(m_name);
    column->addStretch(1);
    column->addWidget(m_price);
    // The badge joins no layout; created last, it lies above the other children, and the card owns
    // it.
    new MarkBadge(this, card.mark());
    connect(m_price, &QPushButton::clicked, this, [this] { Q_EMIT purchaseRequested(m_card.item()); });
}

void CoinCard::setLook(const GoodsCardLook& look)
{
    m_fill = look.card;
    update();
}

QString CoinCard::gridStyle(const GoodsCardLook& look)
{
    // A radius of half the height, 36 / 2 = 18, rounds the button's ends fully. The names must
    // match the object names set in the constructor.
    return Style::accentButton(ButtonShape{.size = {0, priceHeight}, .radius = priceHeight / 2})
        + Style::named(QStringLiteral("goodsName"), Style::text(16, look.title, 700))
        + Style::named(QStringLiteral("price"), Style::text(16, Qt::white, 700))
        + Style::named(QStringLiteral("originPrice"), Style::text(12, Qt::white)) + MarkBadge::gridStyle();
}

void CoinCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(rect(), cardRadius, cardRadius);
}
