/*
 * Makes a whole time card one button: a click on it, or the keyboard while it has focus, emits
 * purchaseRequested with the item of the stored GoodsCard. QAbstractButton brings no look of its
 * own, so paintEvent draws the background and the focus frame, and child labels show the texts.
 * setLook changes the painted fill only; text colours and sizes come from the grid's sheet made by
 * gridStyle.
 */
#include "ui/store/time_card.h"

#include "core/helpers/amount_text.h"
#include "ui/store/mark_badge.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int cardRadius = 8;
constexpr QSize buySize{24, 24};

// Clicks go to the card.
template <typename Label> Label* passThrough(Label* label)
{
    // Returns the label with its own type, so an ElidedLabel can be made, passed through and
    // stored in one expression.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = passThrough(new QLabel(text, parent));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TimeCard::TimeCard(QWidget* parent, const GoodsCard& card)
    : QAbstractButton(parent)
    , m_card(card)
{
    setObjectName(QStringLiteral("timeCard"));
    setCursor(Qt::PointingHandCursor);
    // Takes focus by Tab as well as by click, so the card can be pressed from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("购买%1 %2").arg(card.name(), GoodsCard::priceText(card.price())));
    m_name = passThrough(new ElidedLabel(this, card.name()));
    m_name->setObjectName(QStringLiteral("goodsName"));
    auto* buy = plainLabel(QString(), this);
    buy->setPixmap(Style::assetPicture(QStringLiteral("images/goods/buy.png"), buySize));
    buy->setFixedSize(buySize);
    buy->setAccessibleName(QStringLiteral("购买"));
    m_desc = passThrough(new ElidedLabel(this, card.desc()));
    m_desc->setObjectName(QStringLiteral("goodsDesc"));
    m_yuanSign = plainLabel(QStringLiteral("¥"), this);
    m_yuanSign->setObjectName(QStringLiteral("yuanSign"));
    // The amount stands without its sign, which is a separate label, so the sheet can size them
    // apart: 30 for the amount, 14 for the sign.
    m_price = plainLabel(fentoyuan(card.price()), this);
    m_price->setObjectName(QStringLiteral("price"));
    m_origin = plainLabel(GoodsCard::priceText(card.originPrice()), this);
    m_origin->setObjectName(QStringLiteral("originPrice"));
    QFont struck = m_origin->font();
    struck.setStrikeOut(true);
    m_origin->setFont(struck);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(m_name, 1);
    top->addWidget(buy);
    auto* prices = new QHBoxLayout;
    prices->setSpacing(2);
    prices->addWidget(m_yuanSign, 0, Qt::AlignBottom);
    prices->addWidget(m_price, 0, Qt::AlignBottom);
    prices->addSpacing(8);
    prices->addWidget(m_origin, 0, Qt::AlignBottom);
    prices->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 28, 20, 18);
    column->setSpacing(6);
    column->addLayout(top);
    column->addWidget(m_desc);
    column->addStretch(1);
    column->addLayout(prices);
    // Outside the layout, so it takes no room from the texts; the column's top margin of 28 clears
    // the badge's height of 20.
    new MarkBadge(this, card.mark());
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT purchaseRequested(m_card.item()); });
}

void TimeCard::setLook(const GoodsCardLook& look)
{
    m_fill = look.card;
    update();
}

QString TimeCard::gridStyle(const GoodsCardLook& look)
{
    // Some of these names are shared with CoinCard, so this sheet belongs on the time grid alone:
    // here the price is 30 in the price colour, on a coin card 16 in white.
    return Style::named(QStringLiteral("goodsName"), Style::text(16, look.title, 700))
        + Style::named(QStringLiteral("goodsDesc"), Style::text(13, look.muted))
        + Style::named(QStringLiteral("yuanSign"), Style::text(14, look.price, 700))
        + Style::named(QStringLiteral("price"), Style::text(30, look.price, 700))
        + Style::named(QStringLiteral("originPrice"), Style::text(13, look.muted)) + MarkBadge::gridStyle();
}

void TimeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(rect(), cardRadius, cardRadius);
    if (!hasFocus())
        return;
    // The keyboard's place shows as an accent frame inside the card.
    painter.setPen(QPen(StyleColors::accent, 2));
    painter.setBrush(Qt::NoBrush);
    // A pen 2 wide reaches 1 to each side of its path, so moving the path in by 1 keeps the frame
    // inside the card: at 200 wide it covers 0 to 2 and 198 to 200.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cardRadius, cardRadius);
}
