/*
 * Builds the dark and the light theme tables and hands out references to them. One function per
 * section fills a struct, and buildDark() and buildLight() put the sections together. Each table
 * is built at its first request and then kept for the rest of the process, so a pointer to it, as
 * GlobalNotify holds, remains valid across skin changes. themeForMode() goes from the mode text to
 * a skin, and themeForSkin() from the skin to a table. An empty value in a table means the skin
 * has no such colour, border or picture.
 */
#include "core/theme/theme.h"

// The values below are the skins exactly as designed, including a few that look
// odd (for example the light logout text); change them only with the design.

namespace {

// Colours are written alpha first, #AARRGGBB, as in the design tables.
ThemeColor argb(QRgb value)
{
    // fromRgba() keeps the alpha; the QColor constructor taking a QRgb ignores it, and 0x19FFFFFF
    // would turn from a faint white (25 of 255) into a solid one.
    return QColor::fromRgba(value);
}

ThemeBorderValue border(QRgb value)
{
    return ThemeBorder{QColor::fromRgba(value), 1};
}

ThemePicture picture(const char* path)
{
    // The path is stored as text and not checked here, so a wrong one shows up only when the
    // picture is used. fromLatin1() reads one byte as one character, so paths have to stay within
    // Latin-1.
    return QString::fromLatin1(path);
}

// ---- dark -------------------------------------------------------------------

ThemeIdentity identityDark()
{
    // Designated initialisers must follow the order in which the struct declares its fields. A
    // field left out takes its default, so a new field needs a value in both skins' functions.
    return {
        .identityBg = argb(0xFF131921),
        .inputBg = argb(0x19FFFFFF),
    };
}

ThemeLogin loginDark()
{
    // Dark marks the login input by a translucent fill without a border; loginLight() does the
    // reverse, so code reading these has to cope with either being empty.
    return {
        .bg = argb(0xFF131921),
        .fontNormal = argb(0xFFFFFFFF),
        .loginRightTabFontColor = argb(0x99FFFFFF),
        .loginRightTabFontColorBold = argb(0xFFFFFFFF),
        .loginRightInputBorder = std::nullopt,
        .loginRightInputBg = argb(0x19FFFFFF),
    };
}

ThemeSetting settingDark()
{
    // Text strength comes from the alpha over white: 0x72 is 114 of 255, about 45 percent, and
    // 0x99 is 153, 60 percent.
    return {
        .bg = argb(0xFF131921),
        .iconColor = argb(0xFFFFFFFF),
        .settingTitleColor = argb(0xFFFFFFFF),
        .settingLabelColor = argb(0x72FFFFFF),
        .inputBorder = std::nullopt,
        .inputBg = argb(0x19FFFFFF),
        .settingInputBorder = std::nullopt,
        .TabFontColor = argb(0x99FFFFFF),
        .TabFontColorBold = argb(0xFFFFFFFF),
        .fontNormal = argb(0xFFFFFFFF),
        .borderGrey = argb(0xFFD7D9D8),
    };
}

ThemePrivacy privacyDark()
{
    return {
        .bgColor = argb(0xFF131921),
        .titleColor = argb(0xFFFFFFFF),
        .contentFontColor = argb(0x99FFFFFF),
    };
}

ThemeLeftNab leftNabDark()
{
    // All three selected icons are set here, unlike in the light table. The left picture comes
    // from images/home, not images/dark, so moving either folder touches this table.
    return {
        .bg = argb(0xFF000000),
        .title = argb(0xFFFFFFFF),
        .bgborder = argb(0xFF4D4D4D),
        .overStyle = argb(0x1EFFFFFF),
        .text = argb(0xA8FFFFFF),
        .idtext = argb(0xFF8F8F8F),
        .logoutbg = argb(0x26FFFFFF),
        .logouttext = argb(0xFF949494),
        .home = picture("images/dark/home.png"),
        .shop = picture("images/dark/shop.png"),
        .set = picture("images/dark/set.png"),
        .home_sel = picture("images/dark/home_sel.png"),
        .shop_sel = picture("images/dark/shop_sel.png"),
        .set_sel = picture("images/dark/set_sel.png"),
        .left = picture("images/home/left_sel.png"),
    };
}

ThemeHome homeDark()
{
    // cardbg and regionBg differ by one step of blue, 0x33 against 0x32, so they are not one
    // shared value. popShadow has alpha 0x80, 128 of 255 or about half, in both skins.
    return {
        .text = argb(0xFFFFFFFF),
        .text_desc = argb(0xA8FFFFFF),
        .text_bg = argb(0x19FFFFFF),
        .regionTab = argb(0x19FFFFFF),
        .cardbg = argb(0xFF262A33),
        .textbg = argb(0xFF2F3540),
        .regionBg = argb(0xFF262A32),
        .regionCardBg = argb(0x19FFFFFF),
        .regionSelTab = argb(0x19FFFFFF),
        .testSpeed = argb(0xFFFFFFFF),
        .testSpeedBg = argb(0x19FFFFFF),
        .testSpeedBorder = argb(0x19FFFFFF),
        .gap = argb(0x1EFFFFFF),
        .selregion = picture("images/dark/selregion.png"),
        .usemin = argb(0xFFFFFFFF),
        .usemin_1 = argb(0xFF979A9F),
        .usec = argb(0xFFFFFFFF),
        .down = picture("images/dark/down.png"),
        .up = picture("images/dark/up.png"),
        .popbg = argb(0xFF131921),
        .nosel = argb(0xFF131921),
        .selfee = argb(0xFF2F3540),
        .popShadow = argb(0x80282828),
        .cancelText = argb(0xFFFCFCFC),
        .queenbg = picture("images/dark/queen.png"),
        .leftuse = picture("images/dark/connect.png"),
        .zonearea = argb(0x19FFFFFF),
        .zonename = argb(0xFFFFFFFF),
        .cancelzone = argb(0xFFFFFFFF),
        .cancelbr = argb(0x19FFFFFF),
        .cancelbg = argb(0x19FFFFFF),
        .zcancelbg = argb(0x19FFFFFF),
        .canceltext = argb(0xFFFFFFFF),
        .divder = argb(0x0CFFFFFF),
        .selzone = picture("images/dark/selzone.png"),
        .ready = argb(0xFF9E9E9E),
    };
}

ThemeGoods goodsDark()
{
    return {
        .imgbg = picture("images/dark/goods_dark_bg.png"),
        .text = argb(0xFFFFFFFF),
        .untext = argb(0xB2FFFFFF),
        .tiptext = argb(0xFFFFFFFF),
    };
}

ThemeAccount accountDark()
{
    // cell_1 repeats bg and cell_2 is lighter, so one of the two cell colours matches the ground;
    // in accountLight() it is cell_2 that equals bg.
    return {
        .bg = argb(0xFF262A32),
        .text = argb(0xFFFFFFFF),
        .cellheader = argb(0xFF78808F),
        .search = argb(0xFF3A3F47),
        .searchtext = argb(0xFF78808F),
        .searchLine = argb(0x19FFFFFF),
        .cell_1 = argb(0xFF262A32),
        .cell_2 = argb(0xFF31353D),
        .border = argb(0x1EFFFFFF),
        .textbg = std::nullopt,
        .unsel = argb(0xFF9B9FA8),
        .copy = picture("images/goods/wcopy.png"),
    };
}

ThemeUpdateDialog updateDialogDark()
{
    return {
        .bgColor = argb(0xFF131921),
        .fontNormal = argb(0xFFFFFFFF),
        .progressBg = argb(0xFF99FFFF),
    };
}

ThemeExchangeDialog exchangeDialogDark()
{
    return {
        .bgColor = argb(0xFF131921),
        .inputBg = argb(0x19FFFFFF),
        .inputBorder = std::nullopt,
    };
}

Theme buildDark()
{
    // The ground 0xFF131921 is written out in several sections, not shared through a constant, so
    // changing it means changing each of them.
    return {
        .bg = argb(0xFF131921),
        .homeBg = argb(0xFF131921),
        .iconColor = argb(0xFFFFFFFF),
        .fontNormal = argb(0xFFFFFFFF),
        .identity = identityDark(),
        .login = loginDark(),
        .setting = settingDark(),
        .privacy = privacyDark(),
        .leftNab = leftNabDark(),
        .home = homeDark(),
        .goods = goodsDark(),
        .account = accountDark(),
        .updateDialog = updateDialogDark(),
        .exchangeDialog = exchangeDialogDark(),
    };
}

// ---- light ------------------------------------------------------------------

ThemeIdentity identityLight()
{
    // The dark table's translucent white would vanish on a white ground, so inputBg is a solid
    // light grey here.
    return {
        .identityBg = argb(0xFFFFFFFF),
        .inputBg = argb(0xFFF2F3F5),
    };
}

ThemeLogin loginLight()
{
    return {
        .bg = argb(0xFFFFFFFF),
        .fontNormal = argb(0xFF131921),
        .loginRightTabFontColor = argb(0xFF78808F),
        .loginRightTabFontColorBold = argb(0xFF131921),
        .loginRightInputBorder = border(0xFFD7D9DB),
        .loginRightInputBg = std::nullopt,
    };
}

ThemeSetting settingLight()
{
    // inputBg is white at alpha 25 and adds nothing over the white bg, so the border is what
    // outlines the input.
    return {
        .bg = argb(0xFFFFFFFF),
        .iconColor = argb(0xFF000000),
        .settingTitleColor = argb(0xFF131921),
        .settingLabelColor = argb(0xFF131921),
        .inputBorder = border(0xFFD7D9DB),
        .inputBg = argb(0x19FFFFFF),
        .settingInputBorder = std::nullopt,
        .TabFontColor = argb(0xFF78808F),
        .TabFontColorBold = argb(0xFF131921),
        .fontNormal = argb(0xFF131921),
        .borderGrey = argb(0xFFD7D9D8),
    };
}

ThemePrivacy privacyLight()
{
    // Title and text share one colour here; the dark table sets them apart by alpha.
    return {
        .bgColor = argb(0xFFFFFFFF),
        .titleColor = argb(0xFF131921),
        .contentFontColor = argb(0xFF131921),
    };
}

ThemeLeftNab leftNabLight()
{
    // The selected icons are empty in this skin, so a reader has to test them before use.
    return {
        .bg = argb(0xFFFFFFFF),
        .title = argb(0xFF000000),
        .bgborder = argb(0xFFE0E0E0),
        .overStyle = argb(0xFFF2F3F5),
        .text = argb(0xFF000000),
        .idtext = argb(0xFF62656A),
        .logoutbg = argb(0xFFF2F3F5),
        // The ID text's grey, opaque: a faint olive could not be read on the button.
        .logouttext = argb(0xFF62656A),
        .home = picture("images/home/home.png"),
        .shop = picture("images/home/shop.png"),
        .set = picture("images/home/set.png"),
        .home_sel = std::nullopt,
        .shop_sel = std::nullopt,
        .set_sel = std::nullopt,
        .left = picture("images/home/left.png"),
    };
}

ThemeHome homeLight()
{
    // divder keeps the dark table's alpha, 0x0C or 12 of 255, but on black instead of white, so it
    // darkens a light ground. usec is black at 0x7F, about half, where the dark table has solid
    // white.
    return {
        .text = argb(0xFF000000),
        .text_desc = argb(0xFF78808F),
        .text_bg = argb(0xFFE5E5E5),
        .regionTab = argb(0x19F5F7FB),
        .cardbg = argb(0xFFF0F1F3),
        .textbg = argb(0xFFFFFFFF),
        .regionBg = argb(0xFFFFFFFF),
        .regionCardBg = argb(0xFFF7F8FA),
        .regionSelTab = argb(0xFFFFFFFF),
        .testSpeed = argb(0xFF131921),
        .testSpeedBg = argb(0x19FFFFFF),
        .testSpeedBorder = argb(0xFF979797),
        .gap = argb(0xFFE3E4E5),
        .selregion = picture("images/home/selregion.png"),
        .usemin = argb(0xFF000000),
        .usemin_1 = argb(0xFF979A9F),
        .usec = argb(0x7F000000),
        .down = picture("images/home/down.png"),
        .up = picture("images/home/up.png"),
        .popbg = argb(0xFFFFFFFF),
        .nosel = argb(0xFFFFFFFF),
        .selfee = argb(0xFFF5F5F5),
        .popShadow = argb(0x80D8D8D8),
        .cancelText = argb(0xFF565759),
        .queenbg = picture("images/home/queen.png"),
        .leftuse = picture("images/home/connect.png"),
        .zonearea = argb(0xFFFFFFFF),
        .zonename = argb(0xFF000000),
        .cancelzone = argb(0xFF000000),
        .cancelbr = argb(0x183B3B3B),
        .cancelbg = argb(0xFFF2F3F5),
        .zcancelbg = argb(0xFFFFFFFF),
        .canceltext = argb(0xFF070707),
        .divder = argb(0x0C000000),
        .selzone = picture("images/home/selzone.png"),
        .ready = argb(0xFFFFFFFF),
    };
}

ThemeGoods goodsLight()
{
    return {
        .imgbg = picture("images/goods/bg.png"),
        .text = argb(0xFF000000),
        .untext = argb(0xFF9B9FA8),
        .tiptext = argb(0xFF131921),
    };
}

ThemeAccount accountLight()
{
    return {
        .bg = argb(0xFFFFFFFF),
        .text = argb(0xFF000000),
        .cellheader = argb(0xFF78808F),
        .search = argb(0xFFF4F4F4),
        .searchtext = argb(0xFF78808F),
        .searchLine = argb(0xFFD9D9D9),
        .cell_1 = argb(0xFFF7F8FA),
        .cell_2 = argb(0xFFFFFFFF),
        .border = argb(0xFFE9EAEB),
        .textbg = argb(0xFF000000),
        .unsel = argb(0xFF3D3D3D),
        .copy = picture("images/goods/copy.png"),
    };
}

ThemeUpdateDialog updateDialogLight()
{
    return {
        .bgColor = argb(0xFFFFFFFF),
        .fontNormal = argb(0xFF131921),
        .progressBg = argb(0xFFFFFFFF),
    };
}

ThemeExchangeDialog exchangeDialogLight()
{
    return {
        .bgColor = argb(0xFFFFFFFF),
        .inputBg = std::nullopt,
        .inputBorder = border(0xFFD7D9DB),
    };
}

Theme buildLight()
{
    // Names the same sections as buildDark(); a section added to one alone would leave the other
    // with default values.
    return {
        .bg = argb(0xFFFFFFFF),
        .homeBg = argb(0xFFFFFFFF),
        .iconColor = argb(0xFF000000),
        .fontNormal = argb(0xFF131921),
        .identity = identityLight(),
        .login = loginLight(),
        .setting = settingLight(),
        .privacy = privacyLight(),
        .leftNab = leftNabLight(),
        .home = homeLight(),
        .goods = goodsLight(),
        .account = accountLight(),
        .updateDialog = updateDialogLight(),
        .exchangeDialog = exchangeDialogLight(),
    };
}

} // namespace

const Theme& darkTheme()
{
    // A function-local static is built at the first call, so it does not depend on the
    // initialisation order between source files, and concurrent first callers wait until it is
    // complete.
    static const Theme theme = buildDark();
    return theme;
}

const Theme& lightTheme()
{
    static const Theme theme = buildLight();
    return theme;
}

const Theme& themeForSkin(Skin skin)
{
    return skin == Skin::light ? lightTheme() : darkTheme();
}

const Theme& themeForMode(const QString& mode)
{
    // The text "light" in lower case becomes Skin::other and so gets the dark table.
    return themeForSkin(skinOfMode(mode));
}

QString themeColorName(const ThemeColor& color)
{
    if (!color)
        return QStringLiteral("none");
    // HexArgb writes alpha first in lower case, so 0x19FFFFFF gives #19ffffff and then #19FFFFFF,
    // the digits as the tables above spell them.
    return color->name(QColor::HexArgb).toUpper();
}
