/*
 * Renders styled buttons to images and judges them by their pixels in the dark and the light skin.
 * The maker functions read the theme that is current when they are called, so a test sets the
 * theme mode first and makes the button afterwards. The button is then drawn over a chosen
 * backdrop, and the pictures are compared with each other, sampled at one pixel or measured for
 * text contrast. Data rows carry the makers themselves, which lets one test body serve several
 * buttons.
 */
#include "test_registry.h"
#include "text_contrast.h"

#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/style/button_style.h"
#include "ui/style/style.h"
#include "ui/widgets/banded_dialog_look.h"
#include "ui/widgets/plain_button.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize buttonSize{140, 36};

// One of the module's buttons, styled for the current skin.
using ButtonMaker = std::function<std::unique_ptr<QPushButton>()>;

// The sheet is a finished string, so the button keeps the colours of the skin it was made under; a
// change of skin needs a new button.
std::unique_ptr<QPushButton> styled(const QString& sheet)
{
    auto button = std::make_unique<QPushButton>(u"确定"_s);
    button->setFixedSize(buttonSize);
    button->setStyleSheet(sheet);
    return button;
}

std::unique_ptr<QPushButton> accentButton()
{
    return styled(Style::accentButton(ButtonShape{.size = buttonSize, .radius = 8}));
}

// The zone page's "重新测速": an outline button whose lettering fades when it
// cannot be pressed.
std::unique_ptr<QPushButton> remeasureButton()
{
    const ThemeHome& home = GlobalNotify::instance().theme().home;
    return styled(Style::outlineButton({.text = Style::themed(home.testSpeed, Qt::white),
                                        .background = Style::themed(home.testSpeedBg, Qt::transparent),
                                        .border = Style::themed(home.testSpeedBorder, Qt::transparent),
                                        .disabledText = Style::themed(home.text_desc, Qt::gray)},
                                       8, 14));
}

// The banded dialogs' "取消", in the colours the look gives it.
std::unique_ptr<QPushButton> bandedCancel(const std::function<ConfirmColors(Skin)>& colorsOf)
{
    // The look is passed in as a function and asked here for the current skin, so one maker serves
    // both kinds of banded dialog.
    const ConfirmColors colors = colorsOf(GlobalNotify::instance().skin());
    auto button = std::make_unique<PlainButton>(u"取消"_s, ButtonShape{.size = buttonSize, .radius = 5}, nullptr);
    button->setColors(colors.cancelBackground, colors.cancelText);
    return button;
}

// The button drawn over an opaque backdrop of `backdrop`, as a card shows it.
QImage drawn(QPushButton& button, const QColor& backdrop)
{
    QWidget card;
    card.setFixedSize(buttonSize);
    // The filled background gives translucent or transparent button colours something definite to
    // blend with, so the grabbed pixels are those a user would see.
    card.setAutoFillBackground(true);
    QPalette palette = card.palette();
    palette.setColor(QPalette::Window, backdrop);
    card.setPalette(palette);
    // Parented before the card is shown, so that showing the card shows the button too.
    button.setParent(&card);
    button.move(0, 0);
    card.show();
    const QImage image = card.grab().toImage();
    // The caller still owns the button. Without this the card would delete it on leaving the
    // function, and the caller's unique_ptr would delete it again. It also lets the same button be
    // drawn repeatedly.
    button.setParent(nullptr);
    return image;
}

// Adds one row per skin, with the mode in the row's name, so two buttons give four rows.
void addSkinRows(const QString& button, const ButtonMaker& make)
{
    for (const QLatin1String mode : {THEME_MODE::DARK, THEME_MODE::LIGHT})
        QTest::addRow("%s %s", qPrintable(button), mode.data()) << QString(mode) << make;
}

} // namespace

// Lets a maker travel through a QTest data column and QFETCH, which store values by metatype. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ButtonMaker)

class StyleModuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each data row as well, so a light row does not leave its skin in the shared
    // GlobalNotify for the next test.
    void cleanup() { GlobalNotify::instance().setThemeMode(QString(THEME_MODE::DARK)); }

    // A button that cannot be pressed must look it, in either skin.
    void disabledLookDiffers_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<ButtonMaker>("make");
        addSkinRows(u"accent"_s, accentButton);
        addSkinRows(u"outline"_s, remeasureButton);
    }
    void disabledLookDiffers()
    {
        QFETCH(QString, mode);
        QFETCH(ButtonMaker, make);
        GlobalNotify::instance().setThemeMode(mode);
        const QColor backdrop = Style::themed(GlobalNotify::instance().theme().home.regionBg, Qt::black);
        std::unique_ptr<QPushButton> button = make();
        // The same button is drawn twice over the same backdrop, so the enabled state is the only
        // thing changed between the two pictures.
        const QImage enabled = drawn(*button, backdrop);
        button->setEnabled(false);
        const QImage disabled = drawn(*button, backdrop);
        QVERIFY(enabled != disabled);
    }

    // The pale fill of a disabled accent button is the design's, whatever the skin.
    void disabledAccentIsPale()
    {
        for (const QLatin1String mode : {THEME_MODE::DARK, THEME_MODE::LIGHT}) {
            GlobalNotify::instance().setThemeMode(QString(mode));
            std::unique_ptr<QPushButton> button = accentButton();
            button->setEnabled(false);
            const QImage image = drawn(*button, Qt::black);
            // The sample lies at (10, 18): past the 8-pixel corner radius, at mid-height and well
            // left of the short centred label, so it hits plain fill.
            QCOMPARE(image.pixelColor(10, buttonSize.height() / 2), QColor(0xC1, 0xD7, 0xF7));
            button->setEnabled(true);
            QCOMPARE(drawn(*button, Qt::black).pixelColor(10, buttonSize.height() / 2), QColor(0x00, 0x6B, 0xFD));
        }
    }

    // The lettering of every button the module styles reads on its fill
    // (WCAG large text, 3:1) in both skins.
    void buttonTextReadable_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<ButtonMaker>("make");
        addSkinRows(u"accent"_s, accentButton);
        addSkinRows(u"outline"_s, remeasureButton);
        addSkinRows(u"flow cancel"_s, [] { return bandedCancel(BandedDialogLook::colors); });
        addSkinRows(u"confirmation cancel"_s, [] { return bandedCancel(BandedDialogLook::confirmationColors); });
    }
    void buttonTextReadable()
    {
        QFETCH(QString, mode);
        QFETCH(ButtonMaker, make);
        GlobalNotify::instance().setThemeMode(mode);
        const QColor card = Style::themed(GlobalNotify::instance().theme().home.regionBg, Qt::black);
        std::unique_ptr<QPushButton> button = make();
        // Measured over the region background rather than the button's own fill alone, because the
        // outline button's background may be transparent.
        const double contrast = strongestTextContrast(drawn(*button, card));
        QVERIFY2(contrast >= 3.0, qPrintable(u"contrast %1"_s.arg(contrast)));
    }
};
HALVANE_TEST(StyleModuleTest);

#include "tst_style_module.moc"
