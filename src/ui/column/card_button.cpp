/*
 * Paints one button in one of two ways, chosen by whether m_picture is null: the picture alone, or
 * a gradient pill with the label. Both constructors share setUp, and the hover events only flip
 * m_hovered and ask for a repaint.
 */
#include "ui/column/card_button.h"
#include "ui/style/style_colors.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr qreal hoveredOpacity = 0.6;
constexpr int labelPixels = 12;

} // namespace

CardButton::CardButton(const QString& label, const QPixmap& picture, QSize size, QWidget* parent)
    : QAbstractButton(parent)
    , m_picture(picture)
{
    setUp(label, size);
}

CardButton::CardButton(const QString& label, QSize size, QWidget* parent)
    : QAbstractButton(parent)
{
    setUp(label, size);
}

void CardButton::setUp(const QString& label, QSize size)
{
    setText(label);
    setAccessibleName(label);
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    // A click does not take the keyboard focus from another widget, and Tab skips the button.
    setFocusPolicy(Qt::NoFocus);
    QFont labelFont = font();
    labelFont.setPixelSize(labelPixels);
    setFont(labelFont);
}

void CardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to everything painted below, so picture, pill and lettering dim alike.
    painter.setOpacity(isDimmed() ? hoveredOpacity : 1.0);
    if (!m_picture.isNull()) {
        painter.drawPixmap(rect(), m_picture);
        return;
    }
    QLinearGradient fill(rect().topLeft(), rect().topRight());
    fill.setColorAt(0, StyleColors::cardGradientFrom);
    fill.setColorAt(1, StyleColors::cardGradientTo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // A radius of half the height makes the ends semicircles: 12 for a height of 24.
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void CardButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void CardButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}
