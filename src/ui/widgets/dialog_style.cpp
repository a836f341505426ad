/*
 * Turns colours, sizes and weights into style-sheet text for dialog labels and buttons, writing
 * colours through colorName() so that their alpha is kept.
 */
#include "ui/widgets/dialog_style.h"

namespace DialogStyle {

QColor accentBlue()
{
    // The top byte is the alpha: 0xFF makes the colour opaque.
    return QColor::fromRgba(0xFF006BFD);
}

QColor orange()
{
    return QColor::fromRgba(0xFFFF9534);
}

QString colorName(const QColor& color)
{
    // Alpha comes first in this form: accentBlue() gives "#ff006bfd".
    return color.name(QColor::HexArgb);
}

QColor themed(const ThemeColor& color, const QColor& fallback)
{
    return color.value_or(fallback);
}

QString textCss(int pixelSize, const QColor& color, int weight)
{
    return QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
        .arg(colorName(color))
        .arg(pixelSize)
        .arg(weight);
}

QString buttonCss(const QColor& background, const QColor& text, int radius, int pixelSize, int weight)
{
    // The pressed colour is the background with its brightness divided by 1.15, so a value of 253
    // drops to 220.
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                          " font-size: %4px; font-weight: %5; }"
                          " QPushButton:pressed { background: %6; }")
        .arg(colorName(background), colorName(text))
        .arg(radius)
        .arg(pixelSize)
        .arg(weight)
        .arg(colorName(background.darker(115)));
}

} // namespace DialogStyle
