/*
 * Lays a veil over the parent's area and centres a picture panel on it, with the close button to
 * the panel's right. Both are placed once in the constructor and again on each resize.
 */
#include "ui/widgets/picture_popup.h"

#include "ui/widgets/picture_button.h"
#include "ui/widgets/picture_panel.h"

#include <QMouseEvent>
#include <QPainter>

PicturePopup::PicturePopup(QWidget* parent, const Look& look)
    : QWidget(parent)
    , m_look(look)
    , m_panel(new PicturePanel(this, look.panelSize, look.background))
{
    auto* close = new PictureButton(this, QSize(look.closeSize, look.closeSize), QStringLiteral("关闭"));
    close->setPicture(QStringLiteral("images/goods/closeAccount.png"));
    // The name Escape looks for (see KeyboardHold).
    close->setObjectName(QStringLiteral("close"));
    m_close = close;
    if (parent)
        setGeometry(parent->rect());
    // A widget not yet shown gets its resize event only on show, so the first placing is done
    // here.
    placePanel();
}

void PicturePopup::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_look.veil);
}

void PicturePopup::mousePressEvent(QMouseEvent* event)
{
    // Nothing beneath the layer may be used while it is open.
    event->accept();
}

void PicturePopup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void PicturePopup::placePanel()
{
    const QSize panel = m_look.panelSize;
    m_panel->move((width() - panel.width()) / 2, (height() - panel.height()) / 2);
    // right() is the last column inside the panel, hence the + 1: x 100 and width 400 give 499,
    // and a gap of 8 puts the button at 508.
    m_close->move(m_panel->geometry().right() + 1 + m_look.closeGap, m_panel->y());
}
