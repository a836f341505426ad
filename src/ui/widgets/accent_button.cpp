/*
 * Builds a push button of fixed size whose style sheet is set once, at construction.
 */
#include "ui/widgets/accent_button.h"

AccentButton::AccentButton(const QString& label, const ButtonShape& shape, QWidget* parent, const QColor& accent)
    : QPushButton(label, parent)
{
    setFixedSize(shape.size);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(Style::button(accent, Qt::white, shape));
}
