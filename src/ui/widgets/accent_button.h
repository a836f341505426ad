#pragma once

#include "ui/style/style.h"
#include "ui/style/style_colors.h"

#include <QPushButton>

// A filled button in an accent colour with white lettering and a click
// cursor. The accent is fixed by the design, so it is styled once.
class AccentButton : public QPushButton {
    Q_OBJECT
public:
    AccentButton(const QString& label, const ButtonShape& shape, QWidget* parent,
                 const QColor& accent = StyleColors::accent);
};
