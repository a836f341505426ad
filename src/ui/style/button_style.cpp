/*
 * Turns colours and measures into style sheet text for push buttons. The functions keep no state
 * and touch no widget, so the caller has to set the returned sheet. Colours go through colorName,
 * which keeps their alpha.
 */
#include "ui/style/button_style.h"

#include "ui/style/style_colors.h"

namespace Style {

QString accentButton(const ButtonShape& shape)
{
    // The added rule replaces the background alone, so a disabled button keeps the white
    // lettering, radius and font from button().
    return button(StyleColors::accent, Qt::white, shape)
        + QStringLiteral(" QPushButton:disabled { background: %1; }").arg(colorName(StyleColors::accentPale));
}

QString outlineButton(const OutlineColors& colors, int radius, int pixelSize)
{
    QString sheet = QStringLiteral(
                        "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;")
                        .arg(colorName(colors.background), colorName(colors.text), colorName(colors.border))
                        .arg(radius);
    // The rule's brace is still open here, so the size lands inside it.
    if (pixelSize > 0)
        sheet += QStringLiteral(" font-size: %1px;").arg(pixelSize);
    sheet += QStringLiteral(" }");
    // A default-constructed QColor is invalid, so an unset disabledText adds no rule.
    if (colors.disabledText.isValid())
        sheet += QStringLiteral(" QPushButton:disabled { color: %1; }").arg(colorName(colors.disabledText));
    return sheet;
}

QString iconButton()
{
    return QStringLiteral("QPushButton { border: none; background: transparent; }");
}

QString fillButton(const QColor& fill, int radius)
{
    return QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }")
        .arg(colorName(fill))
        .arg(radius);
}

QString hoverRow(const QColor& fill, const QColor& hover, int radius)
{
    return QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; text-align: left; }"
                          " QPushButton:hover { background: %3; }")
        .arg(colorName(fill))
        .arg(radius)
        .arg(colorName(hover));
}

} // namespace Style
