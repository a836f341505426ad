/*
 * Keeps the button's shape, because each change of colours builds the whole style sheet again from
 * both.
 */
#include "ui/widgets/plain_button.h"

PlainButton::PlainButton(const QString& label, const ButtonShape& shape, QWidget* parent)
    : QPushButton(label, parent)
    , m_shape(shape)
{
    setFixedSize(shape.size);
    setCursor(Qt::PointingHandCursor);
}

void PlainButton::setColors(const QColor& background, const QColor& textColor)
{
    setStyleSheet(Style::button(background, textColor, m_shape));
}
