#pragma once

#include "core/theme/theme.h"

#include <QColor>
#include <QSize>
#include <QString>

// A button's size and lettering, in logical pixels; font sizes are pixel
// sizes equal to the documented numbers.
struct ButtonShape {
    QSize size;
    int radius = 8;
    int pixelSize = 14;
    int weight = 400;
};

// The one place where the typed theme and the design's fixed colours
// (StyleColors) become widget styles; the makers of buttons, fields and
// filled areas are beside this one (button_style.h, field_style.h,
// surface_style.h). A screen picks its colours here in its applyTheme(), which
// runs only when the theme changes, and keeps its data refresh free of style
// sheets:
//
//   Screen::Screen(QWidget* parent) : QWidget(parent)
//   {
//       build();                                        // children, layout, texts
//       Style::followTheme(this, &Screen::applyTheme);  // now and on every switch
//   }
//   void Screen::applyTheme()
//   {
//       const Theme& theme = GlobalNotify::instance().theme();
//       m_title->setStyleSheet(Style::text(16, Style::themed(theme.fontNormal, Qt::white), 800));
//       m_cancel->setColors(Style::themed(theme.home.text_bg, ...), ...);   // a PlainButton
//   }
//   void Screen::refresh() { ... }                      // texts and visibility only
namespace Style {

// ---- sizes shared by forms ---------------------------------------------------

// The login forms' column and their fields and submit buttons.
inline constexpr int formColumnWidth = 344;
inline constexpr QSize fieldSize{343, 48};

// ---- theme values ------------------------------------------------------------

// The theme colour, or `fallback` where the skin has none for this key.
QColor themed(const ThemeColor& color, const QColor& fallback);
// "#aarrggbb", as style sheets take it.
QString colorName(const QColor& color);
QString colorName(const ThemeColor& color, const QColor& fallback);
// "1px solid #aarrggbb", or "none" where the skin draws no border.
QString border(const ThemeBorderValue& border);

// ---- style sheets -------------------------------------------------------------

// Plain text of the given pixel size, weight and colour on no background.
QString text(int pixelSize, const QColor& color, int weight = 400);
// `declarations` (such as those of `text`) for the widgets of that object
// name, to put many alike widgets under one sheet on their common parent.
QString named(const QString& objectName, const QString& declarations);
// A flat filled button; pressed, it turns a little darker.
QString button(const QColor& background, const QColor& text, const ButtonShape& shape);
// A tab title; the selected one is bold and underlined in `accent`.
QString tab(int pixelSize, const QColor& color, bool selected, const QColor& accent);
// A check box with its label in `label`; the ticked box is filled with `accent`.
QString checkBox(int pixelSize, const QColor& label, const QColor& accent);
// The body of an input box (for a selector of the caller's): fill, border and
// text from the skin; "none" fill is transparent and "none" text is white.
QString inputBox(const ThemeColor& background, const ThemeBorderValue& border, const ThemeColor& text);

} // namespace Style
