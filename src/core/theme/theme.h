#pragma once

#include "core/theme/skin.h"

#include <QColor>
#include <QString>

#include <optional>

// The client's two skins as typed tables: every group and key is a field, so a
// misspelt key is a compile error instead of a silently missing colour. An
// empty optional means "none": the element draws no fill or no border, and a
// key that one skin does not define reads the same way.

using ThemeColor = std::optional<QColor>;

// A solid frame around an element.
struct ThemeBorder {
    QColor color;
    int width = 1;
    bool operator==(const ThemeBorder&) const = default;
};
using ThemeBorderValue = std::optional<ThemeBorder>;

// Relative asset path as named in the table ("images/dark/home.png"); turning
// it into a resource path is the caller's business.
using ThemePicture = std::optional<QString>;

struct ThemeIdentity {
    ThemeColor identityBg;
    ThemeColor inputBg;
    bool operator==(const ThemeIdentity&) const = default;
};

struct ThemeLogin {
    ThemeColor bg;
    ThemeColor fontNormal;
    ThemeColor loginRightTabFontColor;
    ThemeColor loginRightTabFontColorBold;
    ThemeBorderValue loginRightInputBorder;
    ThemeColor loginRightInputBg;
    bool operator==(const ThemeLogin&) const = default;
};

struct ThemeSetting {
    ThemeColor bg;
    ThemeColor iconColor;
    ThemeColor settingTitleColor;
    ThemeColor settingLabelColor;
    ThemeBorderValue inputBorder;
    ThemeColor inputBg;
    ThemeBorderValue settingInputBorder;
    ThemeColor TabFontColor;
    ThemeColor TabFontColorBold;
    ThemeColor fontNormal;
    ThemeColor borderGrey;
    bool operator==(const ThemeSetting&) const = default;
};

struct ThemePrivacy {
    ThemeColor bgColor;
    ThemeColor titleColor;
    ThemeColor contentFontColor;
    bool operator==(const ThemePrivacy&) const = default;
};

struct ThemeLeftNab {
    ThemeColor bg;
    ThemeColor title;
    ThemeColor bgborder;
    ThemeColor overStyle;
    ThemeColor text;
    ThemeColor idtext;
    ThemeColor logoutbg;
    ThemeColor logouttext;
    ThemePicture home;
    ThemePicture shop;
    ThemePicture set;
    // Only the dark skin has selected-state icons.
    ThemePicture home_sel;
    ThemePicture shop_sel;
    ThemePicture set_sel;
    ThemePicture left;
    bool operator==(const ThemeLeftNab&) const = default;
};

struct ThemeHome {
    ThemeColor text;
    ThemeColor text_desc;
    ThemeColor text_bg;
    ThemeColor regionTab;
    ThemeColor cardbg;
    ThemeColor textbg;
    ThemeColor regionBg;
    ThemeColor regionCardBg;
    ThemeColor regionSelTab;
    ThemeColor testSpeed;
    ThemeColor testSpeedBg;
    ThemeColor testSpeedBorder;
    ThemeColor gap;
    ThemePicture selregion;
    ThemeColor usemin;
    ThemeColor usemin_1;
    ThemeColor usec;
    ThemePicture down;
    ThemePicture up;
    ThemeColor popbg;
    ThemeColor nosel;
    ThemeColor selfee;
    ThemeColor popShadow;
    ThemeColor cancelText;
    ThemePicture queenbg;
    ThemePicture leftuse;
    ThemeColor zonearea;
    ThemeColor zonename;
    ThemeColor cancelzone;
    ThemeColor cancelbr;
    ThemeColor cancelbg;
    ThemeColor zcancelbg;
    ThemeColor canceltext;
    ThemeColor divder;
    ThemePicture selzone;
    ThemeColor ready;
    bool operator==(const ThemeHome&) const = default;
};

struct ThemeGoods {
    ThemePicture imgbg;
    ThemeColor text;
    ThemeColor untext;
    ThemeColor tiptext;
    bool operator==(const ThemeGoods&) const = default;
};

struct ThemeAccount {
    ThemeColor bg;
    ThemeColor text;
    ThemeColor cellheader;
    ThemeColor search;
    ThemeColor searchtext;
    ThemeColor searchLine;
    ThemeColor cell_1;
    ThemeColor cell_2;
    ThemeColor border;
    // Only the light skin defines it.
    ThemeColor textbg;
    ThemeColor unsel;
    ThemePicture copy;
    bool operator==(const ThemeAccount&) const = default;
};

struct ThemeUpdateDialog {
    ThemeColor bgColor;
    ThemeColor fontNormal;
    ThemeColor progressBg;
    bool operator==(const ThemeUpdateDialog&) const = default;
};

struct ThemeExchangeDialog {
    ThemeColor bgColor;
    ThemeColor inputBg;
    ThemeBorderValue inputBorder;
    bool operator==(const ThemeExchangeDialog&) const = default;
};

struct Theme {
    ThemeColor bg;
    ThemeColor homeBg;
    ThemeColor iconColor;
    ThemeColor fontNormal;

    ThemeIdentity identity;
    ThemeLogin login;
    ThemeSetting setting;
    ThemePrivacy privacy;
    ThemeLeftNab leftNab;
    ThemeHome home;
    ThemeGoods goods;
    ThemeAccount account;
    ThemeUpdateDialog updateDialog;
    ThemeExchangeDialog exchangeDialog;

    bool operator==(const Theme&) const = default;
};

// Both tables are built once and live for the whole process.
const Theme& darkTheme();
const Theme& lightTheme();

// The light skin has the light table; the dark one and any other mode share
// the dark table, the skin the client starts with.
const Theme& themeForSkin(Skin skin);
const Theme& themeForMode(const QString& mode);

// "#AARRGGBB" in upper-case hex, or "none" for an empty value.
QString themeColorName(const ThemeColor& color);
