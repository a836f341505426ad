/*
 * Fills a dialog's card as one antialiased rounded rectangle and repaints only when the colour
 * really changes.
 */
#include "ui/widgets/dialog_card.h"

#include <QPainter>
#include <QPainterPath>

DialogCard::DialogCard(QWidget* parent, int cornerRadius)
    : QWidget(parent)
    , m_radius(cornerRadius)
{
    // Qt paints no background of its own, so the corners outside the rounded path keep showing
    // what lies beneath.
    setAttribute(Qt::WA_NoSystemBackground);
}

void DialogCard::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void DialogCard::paintEvent(QPaintEvent* /*event*/)
{
    if (m_color.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, m_color);
}
