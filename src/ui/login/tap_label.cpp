/*
 * Adds a tap signal to a text label by pairing a left press with a left release inside it.
 */
#include "ui/login/tap_label.h"

#include <QMouseEvent>

TapLabel::TapLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

void TapLabel::mousePressEvent(QMouseEvent* event)
{
    // Another button pressed in between clears the flag, so left press, right press, left release
    // gives no tap.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TapLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (tap)
        Q_EMIT tapped();
}
