/*
 * Shows a named picture as the icon of a flat, fixed-size button.
 */
#include "ui/widgets/picture_button.h"

#include "ui/style/asset_picture.h"
#include "ui/style/button_style.h"

PictureButton::PictureButton(QWidget* parent, QSize size, const QString& accessibleName)
    : QPushButton(parent)
{
    setFixedSize(size);
    setIconSize(size);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleName);
    setStyleSheet(Style::iconButton());
}

void PictureButton::setPicture(const QString& name)
{
    // The name starts out empty, so an empty name on a new button also ends here.
    if (name == m_picture)
        return;
    m_picture = name;
    setIcon(QIcon(Style::assetPicture(name, iconSize())));
}
