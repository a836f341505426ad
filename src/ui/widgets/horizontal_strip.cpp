/*
 * Lays cards in a row inside a fixed-size scroll area and turns wheel movement into sideways
 * scrolling.
 */
#include "ui/widgets/horizontal_strip.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

HorizontalStrip::HorizontalStrip(QWidget* parent, QSize size, int spacing)
    : QScrollArea(parent)
    , m_content(new QWidget(this))
    , m_row(new QHBoxLayout(m_content))
{
    setFixedSize(size);
    setFrameShape(QFrame::NoFrame);
    // Only the display is switched off: the scroll bar still keeps the range and position that
    // wheelEvent() works with.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    // The panel's picture shows through the area, its viewport and the row.
    m_content->setObjectName(QStringLiteral("stripContent"));
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"
                                 " QWidget#qt_scrollarea_viewport, QWidget#stripContent { background: transparent; }"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(spacing);
    // The layout keeps the content at its size hint, so the scroll range follows as cards are
    // added or cleared.
    m_row->setSizeConstraint(QLayout::SetFixedSize);
    setWidget(m_content);
}

void HorizontalStrip::clear()
{
    while (QLayoutItem* item = m_row->takeAt(0)) {
        // takeAt() has already detached the item, so deleting the card does not touch it and it is
        // deleted separately.
        if (QWidget* card = item->widget())
            delete card;
        delete item;
    }
}

void HorizontalStrip::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    // A usual wheel notch is 120 units and moves 60 pixels; a negative delta scrolls right.
    // setValue() clamps at both ends.
    bar->setValue(bar->value() - step / 2);
    event->accept();
}
