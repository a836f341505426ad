/*
 * Builds style sheets for line edits, framed inputs, radio buttons, tab strips and scroll areas
 * from the looks passed in. Each function fills a text template and returns it without keeping
 * state. Rules bound to an object name take effect only once the caller gives the widget that same
 * name.
 */
#include "ui/style/field_style.h"

#include "ui/style/style.h"

namespace Style {

QString lineEdit(const LineEditLook& look)
{
    // Each arg() call fills the lowest numbered places still open, so the calls must follow the
    // template's order: fill and border take %1 and %2, then radius %3, text colour %4 and padding
    // %5.
    return QStringLiteral("QLineEdit { background: %1; border: %2; border-radius: %3px; color: %4; font-size: 14px;"
                          " padding: 0 %5px; }")
        .arg(colorName(look.background), border(look.border))
        .arg(look.radius)
        .arg(colorName(look.text))
        .arg(look.padding);
}

QString inputFrame(const QString& objectName, const ThemeColor& background, const ThemeBorderValue& border,
                   const ThemeColor& text)
{
    // inputBox returns bare declarations, so the selector and braces are added here.
    return QStringLiteral("QFrame#%1 { %2 }").arg(objectName, inputBox(background, border, text));
}

QString radioButton(const QColor& text, const QColor& ring, const QColor& accent)
{
    // Both states measure 14 px across, 12 + 2 × 1 unchecked and 6 + 2 × 4 checked, so checking
    // moves nothing, and the 7 px radius, half of that, keeps the ring round.
    return QStringLiteral("QRadioButton { color: %1; font-size: 14px; spacing: 6px; background: transparent; }"
                          " QRadioButton::indicator { width: 12px; height: 12px; border-radius: 7px;"
                          " border: 1px solid %2; background: transparent; }"
                          " QRadioButton::indicator:checked { width: 6px; height: 6px; border: 4px solid %3;"
                          " background: %4; }")
        .arg(colorName(text), colorName(ring), colorName(accent), colorName(Qt::white));
}

QString segmentTabs(const QString& objectName, const SegmentColors& colors)
{
    // The checked tab squares its lower corners so that the underline runs straight to both ends.
    return QStringLiteral("QWidget#%1 { background: %2; border-radius: 4px; }"
                          " QPushButton { color: %3; background: transparent; border: none; font-size: 14px;"
                          " border-radius: 4px; }"
                          " QPushButton:checked { color: %4; background: %5; font-weight: 700;"
                          " border-bottom: 2px solid %6; border-bottom-left-radius: 0; border-bottom-right-radius: 0; }"
                          " QPushButton:focus { outline: none; text-decoration: underline; }")
        .arg(objectName, colorName(colors.strip), colorName(colors.text), colorName(colors.selectedText),
             colorName(colors.selectedFill), colorName(colors.accent));
}

QString scrollArea(const ScrollLook& look)
{
    const QString background = colorName(look.background);
    // Numbers become strings first because this form of arg() takes strings only. The handle's
    // radius is half the bar's width in whole pixels, so 4 gives 2 and 5 also gives 2.
    return QStringLiteral("QScrollArea#%1 { background: %2; border: none; } QWidget#%3 { background: %2; }"
                          " QScrollBar:vertical { width: %4px; background: transparent; }"
                          " QScrollBar::handle:vertical { background: %5; border-radius: %6px; }"
                          " QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
        .arg(look.areaName, background, look.contentName, QString::number(look.barWidth), colorName(look.handle),
             QString::number(look.barWidth / 2));
}

QString sideScrollArea(const ScrollLook& look)
{
    const QString background = colorName(look.background);
    // Here barWidth sets the bar's height, and the arrows vanish through zero width instead of
    // zero height.
    return QStringLiteral("QScrollArea#%1 { background: %2; border: none; } QWidget#%3 { background: %2; }"
                          " QScrollBar:horizontal { height: %4px; background: transparent; }"
                          " QScrollBar::handle:horizontal { background: %5; border-radius: %6px; }"
                          " QScrollBar::add-line, QScrollBar::sub-line { width: 0; }")
        .arg(look.areaName, background, look.contentName, QString::number(look.barWidth), colorName(look.handle),
             QString::number(look.barWidth / 2));
}

} // namespace Style
