#pragma once

#include "core/theme/theme.h"

#include <QColor>
#include <QString>

class QWidget;

// Colours and sizes shared by the login window's panels. Sizes are logical
// pixels; font sizes are pixel sizes equal to the documented numbers.
namespace LoginStyle {

inline constexpr int contentWidth = 344;
inline constexpr int fieldWidth = 343;
inline constexpr int fieldHeight = 48;

QColor accentBlue();
QColor mutedGrey();
QColor squareGrey();

// "#AARRGGBB" of a theme colour, or the fallback for "none".
QString cssColor(const ThemeColor& color, const QColor& fallback);
// The look of an input field from the theme's login group.
QString fieldCss(const ThemeLogin& login);
// Plain text of the given pixel size, weight and colour.
QString textCss(int pixelSize, const QColor& color, int weight = 400);

// The blue submit button ("登录", "绑定"), 343 x 48.
QString buttonCss();

} // namespace LoginStyle
