/*
 * Builds style sheets for filled areas, rules, chips, badges and toasts. Some functions return
 * bare declarations for a widget's own sheet, others a full rule with a selector, and the two
 * kinds can't be mixed in one sheet. Where the selector holds an object name, the widget must
 * carry it.
 */
#include "ui/style/surface_style.h"

#include "ui/style/style.h"
#include "ui/style/style_colors.h"

namespace Style {

QString textColor(const QColor& color)
{
    return QStringLiteral("color: %1; background: transparent;").arg(colorName(color));
}

QString roundFill(const QColor& fill, int radius)
{
    // Radius 0 leaves the border-radius out altogether.
    if (radius == 0)
        return QStringLiteral("background: %1;").arg(colorName(fill));
    return QStringLiteral("background: %1; border-radius: %2px;").arg(colorName(fill)).arg(radius);
}

QString namedBox(const QString& objectName, const QColor& fill, int radius)
{
    // The radius is made a string so that all places are filled in one call.
    return QStringLiteral("QWidget#%1 { background: %2; border-radius: %3px; }")
        .arg(objectName, colorName(fill), QString::number(radius));
}

QString topRule(const QString& objectName, const QColor& rule)
{
    return QStringLiteral("QWidget#%1 { background: transparent; border-top: 1px solid %2; }")
        .arg(objectName, colorName(rule));
}

QString chip(const QColor& fill, const QColor& text)
{
    return QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 0 5px;")
        .arg(colorName(fill), colorName(text));
}

QString cornerBadge(const QColor& fill, const QColor& text, int cardRadius)
{
    // Only two corners are rounded: the top right takes the card's radius to fit into its corner,
    // and the bottom left has a fixed 10 px.
    return QStringLiteral("background: %1; color: %2; border-top-right-radius: %3px;"
                          " border-bottom-left-radius: 10px; padding: 0 10px;")
        .arg(colorName(fill), colorName(text), QString::number(cardRadius));
}

QString toast(const QString& objectName, const QColor& box, const QColor& text, const QColor& frame)
{
    return QStringLiteral("QLabel#%1 { background: %2; color: %3; border: 1px solid %4;"
                          " border-radius: 5px; font-size: 14px; }")
        .arg(objectName, colorName(box), colorName(text), colorName(frame));
}

QString digitTile()
{
    // Takes no colours from the caller, so the tile looks the same in each skin.
    return QStringLiteral(
               "QLabel { background: %1; color: %2; border-radius: 3px; font-size: 14px; font-weight: 700; }")
        .arg(colorName(StyleColors::digitTile), colorName(Qt::black));
}

} // namespace Style
