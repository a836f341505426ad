/*
 * Loads the picture once, in the constructor, and draws that pixmap over the whole panel on each
 * paint.
 */
#include "ui/widgets/picture_panel.h"

#include "ui/style/asset_picture.h"

#include <QPainter>

PicturePanel::PicturePanel(QWidget* parent, QSize size, const QString& picture)
    : QWidget(parent)
    , m_picture(Style::assetPicture(picture, size))
{
    setFixedSize(size);
}

void PicturePanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
}
