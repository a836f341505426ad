#pragma once

#include "core/theme/theme.h"

#include <QColor>

// What the settings page and its blocks draw with, from the current skin:
// the page's background, headings, labels and the name field. Labels keep
// the skin's colour where it reads at 4.5:1 on the page; the dark skin's
// faint label white does not quite, so it is lifted just enough.
struct SettingColors {
    QColor background;
    QColor title;
    QColor label;
    QColor inputText;
    QColor inputBackground;
    ThemeBorderValue inputBorder;

    static SettingColors of(const Theme& theme);
    // Of the shared state's current skin.
    static SettingColors now();
};
