/*
 * Checks the dark and light skin tables: which table or Skin a stored mode text selects, whether
 * Theme equality notices a change, and which colours, borders and pictures the tables hold. The
 * _data slots build rows and Qt Test runs the slot of the matching name once per row, so the two
 * must agree on column names and types. Values that may be unset are mostly compared as text from
 * describe or themeColorName, where unset reads "none". The shared tables are only read; changes
 * are made on copies.
 */
#include "test_registry.h"

#include "core/theme/theme.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

// Makes Skin known to the meta-type system, through which addColumn and QFETCH carry the skin
// column.
Q_DECLARE_METATYPE(Skin)

namespace {

// Readable forms, so a failing comparison prints the values.
QString describe(const ThemeBorderValue& border)
{
    if (!border)
        return QStringLiteral("none");
    return QStringLiteral("border %1 width %2").arg(themeColorName(border->color)).arg(border->width);
}

QString describe(const ThemePicture& picture)
{
    return picture.value_or(QStringLiteral("none"));
}

// WCAG contrast of `front` laid over `back`, both over the column's own colour.
double contrastOver(const QColor& front, const QColor& back, const QColor& column)
{
    // Each channel is top * a + under * (1 - a): white at alpha 0.5 over black gives 0.5. The
    // result is opaque and the alpha of under is ignored, so layers must be blended from the
    // bottom up.
    const auto over = [](const QColor& top, const QColor& under) {
        const double a = top.alphaF();
        return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                                float(top.greenF() * a + under.greenF() * (1 - a)),
                                float(top.blueF() * a + under.blueF() * (1 - a)));
    };
    // Relative luminance: each sRGB channel is made linear, then weighted by how bright it looks
    // to the eye. The weights add up to 1, so black gives 0 and white gives 1.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // The box is flattened onto the column first, since a translucent front shows the blended box
    // behind it and not the bare back colour.
    const QColor box = over(back, column);
    const double l1 = luminance(over(front, box));
    const double l2 = luminance(box);
    // Dividing the lighter by the darker keeps the ratio at 1 or more, whichever of the two is the
    // text. Black on white gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

} // namespace

class ThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modeSelectsTable_data();
    void modeSelectsTable();
    void modeNamesSkin_data();
    void modeNamesSkin();
    void switchingBackGivesTheStartingTable();
    void keysMissingInOneModeReadAsNone();
    void bordersAreSolidOneUnitFrames();
    void colourSpotValues_data();
    void colourSpotValues();
    void pictureSpotValues_data();
    void pictureSpotValues();
    void colorNameFormat_data();
    void colorNameFormat();
    void logoutButtonTextReadable_data();
    void logoutButtonTextReadable();
};

void ThemeTest::modeSelectsTable_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("light");

    QTest::newRow("DARK") << QStringLiteral("DARK") << false;
    QTest::newRow("LIGHT") << QStringLiteral("LIGHT") << true;
    // A stored value that is not a known mode must still give a usable skin.
    QTest::newRow("empty") << QString() << false;
    // The match is case-sensitive: "light" gets the dark table, the same fallback as an empty or
    // unknown text.
    QTest::newRow("lower-case light") << QStringLiteral("light") << false;
    QTest::newRow("unknown") << QStringLiteral("BLUE") << false;
}

void ThemeTest::modeSelectsTable()
{
    QFETCH(QString, mode);
    QFETCH(bool, light);

    const Theme& expected = light ? lightTheme() : darkTheme();
    // The table itself, not a copy: the tables are built once, so screens may
    // keep references across refreshes.
    QCOMPARE(&themeForMode(mode), &expected);
}

// skinOfMode does not share the fallback of themeForMode: for "BLUE" the table is the dark one,
// yet the skin is Skin::other.
void ThemeTest::modeNamesSkin_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Skin>("skin");

    QTest::newRow("DARK") << QStringLiteral("DARK") << Skin::dark;
    QTest::newRow("LIGHT") << QStringLiteral("LIGHT") << Skin::light;
    // Only the exact stored texts name a skin; anything else is neither.
    QTest::newRow("empty") << QString() << Skin::other;
    QTest::newRow("lower-case light") << QStringLiteral("light") << Skin::other;
    QTest::newRow("lower-case dark") << QStringLiteral("dark") << Skin::other;
    QTest::newRow("padded") << QStringLiteral(" LIGHT") << Skin::other;
    QTest::newRow("unknown") << QStringLiteral("BLUE") << Skin::other;
}

void ThemeTest::modeNamesSkin()
{
    QFETCH(QString, mode);
    QFETCH(Skin, skin);

    QCOMPARE(skinOfMode(mode), skin);
}

void ThemeTest::switchingBackGivesTheStartingTable()
{
    // A copy, not a reference: it is the snapshot to compare with and the base for the changed
    // tables below.
    const Theme atStart = themeForMode(QStringLiteral("DARK"));
    Theme current = themeForMode(QStringLiteral("LIGHT"));
    QVERIFY(current != atStart);
    current = themeForMode(QStringLiteral("DARK"));
    QVERIFY(current == atStart);
    current = themeForMode(QStringLiteral("LIGHT"));
    QVERIFY(current == lightTheme());

    // Equality must look inside the groups, or a switch could go unnoticed.
    Theme changed = atStart;
    // One step of alpha away from the dark table's 0x80282828. The two changes after it cover a
    // set value becoming unset and an unset border becoming set.
    changed.home.popShadow = QColor::fromRgba(0x81282828);
    QVERIFY(changed != atStart);
    changed = atStart;
    changed.leftNab.home_sel.reset();
    QVERIFY(changed != atStart);
    changed = atStart;
    changed.login.loginRightInputBorder = ThemeBorder{QColor::fromRgba(0xFFD7D9DB), 2};
    QVERIFY(changed != atStart);
}

void ThemeTest::keysMissingInOneModeReadAsNone()
{
    const Theme& dark = darkTheme();
    const Theme& light = lightTheme();

    QVERIFY(!light.leftNab.home_sel);
    QVERIFY(!light.leftNab.shop_sel);
    QVERIFY(!light.leftNab.set_sel);
    QCOMPARE(describe(dark.leftNab.home_sel), QStringLiteral("images/dark/home_sel.png"));
    QCOMPARE(describe(dark.leftNab.shop_sel), QStringLiteral("images/dark/shop_sel.png"));
    QCOMPARE(describe(dark.leftNab.set_sel), QStringLiteral("images/dark/set_sel.png"));

    // Here the gap is the other way round: this colour exists in the light skin only.
    QVERIFY(!dark.account.textbg);
    QCOMPARE(themeColorName(light.account.textbg), QStringLiteral("#FF000000"));

    // Colour keys that are "no fill" in one skin only.
    QVERIFY(!light.login.loginRightInputBg);
    QCOMPARE(themeColorName(dark.login.loginRightInputBg), QStringLiteral("#19FFFFFF"));
    QVERIFY(!light.exchangeDialog.inputBg);
    QCOMPARE(themeColorName(dark.exchangeDialog.inputBg), QStringLiteral("#19FFFFFF"));
}

void ThemeTest::bordersAreSolidOneUnitFrames()
{
    const QString expected = QStringLiteral("border #FFD7D9DB width 1");
    const Theme& dark = darkTheme();
    const Theme& light = lightTheme();

    QCOMPARE(describe(light.login.loginRightInputBorder), expected);
    QCOMPARE(describe(light.setting.inputBorder), expected);
    QCOMPARE(describe(light.exchangeDialog.inputBorder), expected);

    QVERIFY(!dark.login.loginRightInputBorder);
    QVERIFY(!dark.setting.inputBorder);
    QVERIFY(!dark.exchangeDialog.inputBorder);
    QVERIFY(!dark.setting.settingInputBorder);
    QVERIFY(!light.setting.settingInputBorder);
}

void ThemeTest::colourSpotValues_data()
{
    // Both columns hold text: the colours are formatted while the rows are built, so the test
    // itself only compares strings. The expected literals fit because QTestData turns a const
    // char* into a QString.
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    const Theme& dark = themeForMode(QStringLiteral("DARK"));
    const Theme& light = themeForMode(QStringLiteral("LIGHT"));

    // Keys whose two columns differ, so swapped skins show up.
    QTest::newRow("DARK fontNormal") << themeColorName(dark.fontNormal) << "#FFFFFFFF";
    QTest::newRow("LIGHT fontNormal") << themeColorName(light.fontNormal) << "#FF131921";
    QTest::newRow("DARK leftNab.bg") << themeColorName(dark.leftNab.bg) << "#FF000000";
    QTest::newRow("LIGHT leftNab.bg") << themeColorName(light.leftNab.bg) << "#FFFFFFFF";
    QTest::newRow("DARK account.unsel") << themeColorName(dark.account.unsel) << "#FF9B9FA8";
    QTest::newRow("LIGHT account.unsel") << themeColorName(light.account.unsel) << "#FF3D3D3D";

    // Translucent values: the alpha must be the leading byte.
    QTest::newRow("DARK login tab font") << themeColorName(dark.login.loginRightTabFontColor) << "#99FFFFFF";
    QTest::newRow("DARK setting label") << themeColorName(dark.setting.settingLabelColor) << "#72FFFFFF";
    QTest::newRow("DARK home.popShadow") << themeColorName(dark.home.popShadow) << "#80282828";
    QTest::newRow("LIGHT home.popShadow") << themeColorName(light.home.popShadow) << "#80D8D8D8";
    QTest::newRow("LIGHT home.usec") << themeColorName(light.home.usec) << "#7F000000";
    QTest::newRow("LIGHT home.regionTab") << themeColorName(light.home.regionTab) << "#19F5F7FB";
    QTest::newRow("LIGHT home.cancelbr") << themeColorName(light.home.cancelbr) << "#183B3B3B";
    QTest::newRow("LIGHT home.divder") << themeColorName(light.home.divder) << "#0C000000";
    // The ID text's grey: the table's faint olive "#62656A01" was unreadable on the button.
    QTest::newRow("LIGHT leftNab.logouttext") << themeColorName(light.leftNab.logouttext) << "#FF62656A";
    QTest::newRow("DARK updateDialog.progressBg") << themeColorName(dark.updateDialog.progressBg) << "#FF99FFFF";
}

void ThemeTest::colourSpotValues()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void ThemeTest::pictureSpotValues_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    const Theme& dark = darkTheme();
    const Theme& light = lightTheme();

    // Only the paths are compared, no picture is loaded. The folder does not tell the skin: the
    // dark table also takes files from images/home and images/goods.
    QTest::newRow("DARK leftNab.home") << describe(dark.leftNab.home) << "images/dark/home.png";
    QTest::newRow("LIGHT leftNab.home") << describe(light.leftNab.home) << "images/home/home.png";
    // The dark skin uses the "selected" arrow, the light one the plain arrow.
    QTest::newRow("DARK leftNab.left") << describe(dark.leftNab.left) << "images/home/left_sel.png";
    QTest::newRow("LIGHT leftNab.left") << describe(light.leftNab.left) << "images/home/left.png";
    QTest::newRow("DARK home.leftuse") << describe(dark.home.leftuse) << "images/dark/connect.png";
    QTest::newRow("LIGHT goods.imgbg") << describe(light.goods.imgbg) << "images/goods/bg.png";
    QTest::newRow("DARK account.copy") << describe(dark.account.copy) << "images/goods/wcopy.png";
    QTest::newRow("LIGHT account.copy") << describe(light.account.copy) << "images/goods/copy.png";
}

void ThemeTest::pictureSpotValues()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void ThemeTest::colorNameFormat_data()
{
    QTest::addColumn<ThemeColor>("color");
    QTest::addColumn<QString>("expected");

    // An unset colour has no hex form at all, unlike the fully transparent one below, which is a
    // real colour with alpha 0.
    QTest::newRow("none") << ThemeColor{} << "none";
    QTest::newRow("opaque") << ThemeColor{QColor(0x13, 0x19, 0x21)} << "#FF131921";
    // The alpha 0x0c is the last constructor argument but leads the text, with its zero kept: 0C,
    // then AB, CD, EF.
    QTest::newRow("translucent, upper-case hex") << ThemeColor{QColor(0xab, 0xcd, 0xef, 0x0c)} << "#0CABCDEF";
    QTest::newRow("fully transparent") << ThemeColor{QColor(0, 0, 0, 0)} << "#00000000";
}

void ThemeTest::colorNameFormat()
{
    QFETCH(ThemeColor, color);
    QFETCH(QString, expected);
    QCOMPARE(themeColorName(color), expected);
}

// The small logout button of the user card must be readable in both skins.
void ThemeTest::logoutButtonTextReadable_data()
{
    QTest::addColumn<bool>("light");
    QTest::newRow("DARK") << false;
    QTest::newRow("LIGHT") << true;
}

void ThemeTest::logoutButtonTextReadable()
{
    QFETCH(bool, light);
    const Theme& theme = light ? lightTheme() : darkTheme();
    // Text on button on column, blended from the bottom up by contrastOver. All three colours must
    // be set in both skins, because dereferencing needs a value.
    const double contrast = contrastOver(*theme.leftNab.logouttext, *theme.leftNab.logoutbg, *theme.leftNab.bg);
    // 4.5 is the WCAG AA minimum for text of normal size; the message shows the ratio that was
    // reached.
    QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
}

// The .moc include below must stay: the Q_OBJECT class is defined in this .cpp, so its meta-object
// code has to be compiled here too.
HALVANE_TEST(ThemeTest);

#include "tst_theme.moc"
