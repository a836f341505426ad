#pragma once

#include "core/theme/theme.h"

#include <QColor>
#include <QString>

// Colours and style-sheet snippets shared by the dialogs built on DialogFrame.
// Sizes are logical pixels, as the screens name them.
namespace DialogStyle {

QColor accentBlue();
QColor orange();

QString colorName(const QColor& color);
// The theme colour, or `fallback` when the theme has none for this key.
QColor themed(const ThemeColor& color, const QColor& fallback);

QString textCss(int pixelSize, const QColor& color, int weight = 400);
QString buttonCss(const QColor& background, const QColor& text, int radius, int pixelSize, int weight = 400);

} // namespace DialogStyle
