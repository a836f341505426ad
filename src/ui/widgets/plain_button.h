#pragma once

#include "ui/style/style.h"

#include <QPushButton>

// A filled button in quiet colours ("取消", "暂不更新") with a click cursor.
// Its colours usually come from the skin: the owner sets them in its
// applyTheme().
class PlainButton : public QPushButton {
    Q_OBJECT
public:
    PlainButton(const QString& label, const ButtonShape& shape, QWidget* parent);

    void setColors(const QColor& background, const QColor& textColor);

private:
    ButtonShape m_shape;
};
