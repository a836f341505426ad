/*
 * Draws one reward tier: a card with ribbon, picture and name, and below it a tick between two
 * bars. The constructor places child widgets at fixed positions, while paintEvent draws the card
 * and the bars behind them. Cards set side by side without a gap make their bars look like one
 * progress line, coloured by how far the user has come.
 */
#include "ui/invite/invite_tier_card.h"

#include "ui/invite/tilted_ribbon.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int pictureSize = 50;
constexpr int rowGap = 6;
constexpr qreal barRadius = 2;

} // namespace

InviteTierCard::InviteTierCard(QWidget* parent, const InviteTier& tier)
    : QWidget(parent)
    , m_tier(tier)
{
    setObjectName(QStringLiteral("tierCard"));
    // The height is the card, a gap and the tick row; the positions below and in paintEvent rely
    // on the same sum.
    setFixedSize(width, cardHeight + rowGap + tickSize);
    auto* ribbon = new TiltedRibbon(this, tier.desc);
    ribbon->setObjectName(QStringLiteral("ribbon"));
    // Spans y 2 to 26 and so overlaps the card's top edge, which is painted at 12.5.
    ribbon->setGeometry(0, 2, width, 24);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("tierPicture"));
    picture->setGeometry((width - pictureSize) / 2, 28, pictureSize, pictureSize);
    picture->setPixmap(Style::assetPicture(tier.picture, picture->size()));
    picture->setAccessibleName(tier.name);
    auto* name = new QLabel(tier.name, this);
    name->setObjectName(QStringLiteral("tierName"));
    name->setGeometry(2, 80, width - 4, 20);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(Style::text(12, StyleColors::activityInk, 600));
    auto* tick = new QLabel(this);
    tick->setObjectName(QStringLiteral("tick"));
    // The tick starts where the left bar ends, and the right bar begins at the tick's other side.
    tick->setGeometry(barSize.width(), cardHeight + rowGap, tickSize, tickSize);
    tick->setPixmap(Style::assetPicture(tier.reached ? QStringLiteral("images/invite/done.png")
                                                     : QStringLiteral("images/invite/undone.png"),
                                        tick->size()));
    tick->setAccessibleName(tier.reached ? QStringLiteral("已达成") : QStringLiteral("未达成"));
    // Joins description, name and reached state, so the whole card can be read out as one item.
    setAccessibleName(tier.desc + QLatin1Char(' ') + tier.name + QLatin1Char(' ') + tick->accessibleName());
}

QColor InviteTierCard::leftBarColor() const
{
    return m_tier.reached ? StyleColors::inviteReached : StyleColors::invitePale;
}

// Coloured separately from the left bar: a tier can be reached while the stretch after it is still
// pale.
QColor InviteTierCard::rightBarColor() const
{
    return m_tier.rightReached ? StyleColors::inviteReached : StyleColors::invitePale;
}

void InviteTierCard::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(StyleColors::invitePale, 1));
    painter.setBrush(StyleColors::inviteTierCard);
    // The half-pixel offsets put the 1 px outline on whole pixels. The bottom edge lies at 12.5 +
    // cardHeight - 13, half a pixel inside the card.
    painter.drawRoundedRect(QRectF(0.5, 12.5, width - 1, cardHeight - 13), 8, 8);
    // Centres the bars on the tick's height; dividing by 2.0 keeps a half pixel that integer
    // division would lose.
    const qreal barY = cardHeight + rowGap + (tickSize - barSize.height()) / 2.0;
    paintBar(painter, QRectF(QPointF(0, barY), QSizeF(barSize)), leftBarColor(), m_tier.roundLeft, false);
    paintBar(painter, QRectF(QPointF(barSize.width() + tickSize, barY), QSizeF(barSize)), rightBarColor(), false,
             m_tier.roundRight);
}

// Starts from a bar with all corners rounded and covers the half that should be square with a
// plain rectangle. For a bar 30 wide with roundLeft false, the rectangle covers x 0 to 15 and
// fills in the left corners.
void InviteTierCard::paintBar(QPainter& painter, const QRectF& bar, const QColor& color, bool roundLeft,
                              bool roundRight) const
{
    // Square ends join the neighbours' bars; only the line's outer ends are round.
    QPainterPath path;
    path.addRoundedRect(bar, barRadius, barRadius);
    if (!roundLeft)
        path.addRect(bar.adjusted(0, 0, -bar.width() / 2, 0));
    if (!roundRight)
        path.addRect(bar.adjusted(bar.width() / 2, 0, 0, 0));
    // The rectangles overlap the rounded bar, and the default odd-even rule would leave the
    // overlap unpainted; winding fill joins them.
    path.setFillRule(Qt::WindingFill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path.simplified());
}
