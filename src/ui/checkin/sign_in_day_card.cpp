/*
 * Draws one day of the sign-in calendar: a rounded box painted by paintEvent, with the prize
 * picture and texts laid out over it as child labels. A stamped day gets one more label that
 * covers the box. Being current and being stamped are independent: the first changes only the
 * painted frame and fill, the second only adds the cover and the spoken text.
 */
#include "ui/checkin/sign_in_day_card.h"

#include "core/activity/activity_prize.h"
#include "ui/style/asset_picture.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int boxHeight = 132;
constexpr int radius = 10;
constexpr int prizePicture = 52;
constexpr int stampSize = 72;

} // namespace

SignInDayCard::SignInDayCard(QWidget* parent, const SignInDay& day, bool current, bool stamped)
    : QWidget(parent)
    , m_current(current)
{
    // The size is fixed first because box() reads width() further down, when the stamp is placed.
    setFixedSize(cardSize);
    setObjectName(QStringLiteral("dayCard"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("prizePicture"));
    picture->setFixedSize(prizePicture, prizePicture);
    // picture->size() is already 52 x 52 here, thanks to the fixed size set just before.
    picture->setPixmap(Style::assetPicture(ActivityPrize::picture(day.time), picture->size()));
    picture->setAccessibleName(day.time ? QStringLiteral("体验时长") : QStringLiteral("金币"));
    QLabel* prize = label(day.prizeText(), QStringLiteral("prize"), Style::text(16, StyleColors::activityRed, 700));
    QLabel* kind = label(day.prizeLabel(), QStringLiteral("prizeLabel"), Style::text(12, StyleColors::activityInkSoft));
    QLabel* dayText = label(day.dayText(), QStringLiteral("day"), Style::text(14, StyleColors::activityInk, 600));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(4);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addWidget(prize);
    column->addWidget(kind);
    column->addStretch(1);
    column->addWidget(dayText);

    if (stamped) {
        m_stamp = new QLabel(this);
        m_stamp->setObjectName(QStringLiteral("stamp"));
        // The stamp stays out of the layout, so it can lie over the picture and texts instead of
        // taking a place among them.
        m_stamp->setGeometry(box());
        m_stamp->setAlignment(Qt::AlignCenter);
        m_stamp->setPixmap(Style::assetPicture(QStringLiteral("images/active/signed.png"), {stampSize, stampSize}));
        m_stamp->setStyleSheet(Style::roundFill(StyleColors::signInStampCover, radius));
        m_stamp->setAccessibleName(QStringLiteral("已签到"));
        m_stamp->raise();
    }
    // Gives the card one spoken name. The prize text is trimmed so that its own padding does not
    // add to the single space after the day.
    setAccessibleName(day.dayText() + QLatin1Char(' ') + day.prizeText().trimmed() + day.prizeLabel()
                      + (stamped ? QStringLiteral(" 已签到") : QString()));
}

bool SignInDayCard::isStamped() const
{
    // The label is created only for a stamped day, so the pointer doubles as the flag.
    return m_stamp != nullptr;
}

QLabel* SignInDayCard::label(const QString& text, const QString& name, const QString& style)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

// The painted box and the stamp share this rectangle, which keeps the cover exactly over the box.
QRect SignInDayCard::box() const
{
    return QRect(0, 0, width(), boxHeight);
}

void SignInDayCard::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor frame = m_current ? StyleColors::activityRed : StyleColors::signInPaleFrame;
    const QColor ground = m_current ? StyleColors::signInRedGround : StyleColors::signInCard;
    painter.setPen(QPen(frame, m_current ? 2 : 1));
    painter.setBrush(ground);
    // A pen is centred on its path, so the 2 wide frame reaches 1 beyond it. With the inset the
    // path runs from 1 to 131 in height and the stroke fills 0 to 132, so nothing is cut off at
    // the edge.
    painter.drawRoundedRect(QRectF(box()).adjusted(1, 1, -1, -1), radius, radius);
}
