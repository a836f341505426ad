/*
 * Turns optional theme values and plain colours into the strings that style sheets take, and
 * builds the basic sheets from them. The small converters come first and the sheet makers call
 * them, so colour notation and the handling of missing theme values are settled in one place.
 * Nothing is stored between calls.
 */
#include "ui/style/style.h"

namespace Style {

QColor themed(const ThemeColor& color, const QColor& fallback)
{
    // The fallback applies only to an absent value; a transparent colour set by the skin is kept.
    return color.value_or(fallback);
}

QString colorName(const QColor& color)
{
    // QColor::name() without a format drops the alpha; with HexArgb, half-transparent black gives
    // "#80000000".
    return color.name(QColor::HexArgb);
}

QString colorName(const ThemeColor& color, const QColor& fallback)
{
    return colorName(themed(color, fallback));
}

QString border(const ThemeBorderValue& border)
{
    if (!border)
        return QStringLiteral("none");
    return QStringLiteral("%1px solid %2").arg(border->width).arg(colorName(border->color));
}

QString text(int pixelSize, const QColor& color, int weight)
{
    return QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
        .arg(colorName(color))
        .arg(pixelSize)
        .arg(weight);
}

QString named(const QString& objectName, const QString& declarations)
{
    // The leading space lets several results be joined into one sheet.
    return QStringLiteral(" #%1 { %2 }").arg(objectName, declarations);
}

QString button(const QColor& background, const QColor& text, const ButtonShape& shape)
{
    // darker(115) divides the colour's HSV value by 1.15, so 253 becomes about 220, while black
    // stays black and shows no change when pressed.
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                          " font-size: %4px; font-weight: %5; }"
                          " QPushButton:pressed { background: %6; }")
        .arg(colorName(background), colorName(text))
        .arg(shape.radius)
        .arg(shape.pixelSize)
        .arg(shape.weight)
        .arg(colorName(background.darker(115)));
}

QString tab(int pixelSize, const QColor& color, bool selected, const QColor& accent)
{
    // An unselected tab keeps a transparent 2 px underline, so selecting it doesn't shift the
    // title.
    return QStringLiteral("QLabel { color: %1; font-size: %2px; font-weight: %3; background: transparent;"
                          " border: none; border-bottom: 2px solid %4; padding-bottom: 6px; }")
        .arg(colorName(color))
        .arg(pixelSize)
        .arg(selected ? 700 : 400)
        .arg(selected ? colorName(accent) : QStringLiteral("transparent"));
}

QString checkBox(int pixelSize, const QColor& label, const QColor& accent)
{
    // A place may occur twice: %1 colours both the label and the empty box's frame, %3 both the
    // fill and frame of a ticked one.
    return QStringLiteral("QCheckBox { color: %1; font-size: %2px; spacing: 8px; background: transparent; }"
                          " QCheckBox::indicator { width: 14px; height: 14px; border-radius: 2px;"
                          " border: 1px solid %1; background: transparent; }"
                          " QCheckBox::indicator:checked { background: %3; border-color: %3; }")
        .arg(colorName(label))
        .arg(pixelSize)
        .arg(colorName(accent));
}

QString inputBox(const ThemeColor& background, const ThemeBorderValue& border, const ThemeColor& text)
{
    // The parameter `border` hides the function of that name, hence the Style:: in front.
    return QStringLiteral("background: %1; border: %2; border-radius: 4px; color: %3; font-size: 14px;")
        .arg(colorName(background, Qt::transparent), Style::border(border), colorName(text, Qt::white));
}

} // namespace Style
