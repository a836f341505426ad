/*
 * Builds the set of colours the settings page paints with from a theme. The result is a plain
 * value and now() reads the theme held at the moment of the call, so after a skin change it has to
 * be asked for again.
 */
#include "ui/settings/setting_colors.h"

#include "core/state/global_notify.h"
#include "ui/style/readable_color.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"

SettingColors SettingColors::of(const Theme& theme)
{
    const ThemeSetting& setting = theme.setting;
    SettingColors colors;
    // Filled first, because the title and label colours below are fitted to it.
    colors.background = Style::themed(theme.homeBg, StyleColors::night);
    colors.title = Style::readableOn(Style::themed(setting.settingTitleColor, Qt::white), colors.background);
    colors.label = Style::readableOn(Style::themed(setting.settingLabelColor, Qt::white), colors.background);
    colors.inputText = Style::themed(setting.fontNormal, Qt::white);
    colors.inputBackground = Style::themed(setting.inputBg, Qt::transparent);
    colors.inputBorder = setting.inputBorder;
    return colors;
}

SettingColors SettingColors::now()
{
    return of(GlobalNotify::instance().theme());
}
