/*
 * Sets up a flat, square icon button that closes a popup.
 */
#include "ui/widgets/popup_close_icon.h"

#include "ui/style/button_style.h"

#include <QIcon>

PopupCloseIcon::PopupCloseIcon(QWidget* parent, int size)
    : QPushButton(parent)
{
    // KeyboardHold looks the button up by this name when no escape button was set.
    setObjectName(QStringLiteral("close"));
    setAccessibleName(QStringLiteral("关闭"));
    setIcon(QIcon(QStringLiteral(":/images/goods/closeAccount.png")));
    setIconSize(QSize(size, size));
    setFixedSize(size, size);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(Style::iconButton());
}
