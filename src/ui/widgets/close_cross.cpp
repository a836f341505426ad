/*
 * Paints a fixed-size square button as two crossing strokes. The colour is a stored member, so
 * setColor() needs only a repaint and no style sheet.
 */
#include "ui/widgets/close_cross.h"

#include <QPainter>
#include <QPen>

CloseCross::CloseCross(QWidget* parent, int size)
    : QAbstractButton(parent)
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // The name Escape looks for (see KeyboardHold), and what a screen reader says.
    setObjectName(QStringLiteral("close"));
    setAccessibleName(QStringLiteral("关闭"));
}

void CloseCross::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void CloseCross::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The 2 px inset leaves room for the round caps, which reach 0.8 px (half the pen) past each
    // end.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
}
