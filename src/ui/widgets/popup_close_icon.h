#pragma once

#include <QPushButton>

// The round close picture beside or on a popup's panel. It is the popup's
// "close" button: Escape presses it, and it is read as "关闭".
class PopupCloseIcon : public QPushButton {
    Q_OBJECT
public:
    PopupCloseIcon(QWidget* parent, int size);
};
