/*
 * Checks that the quality and skin choices on the settings page take effect at once and survive a
 * restart. A choice is made through a radio button or a preview, then looked for in the shared
 * GlobalNotify state, in the preference store and on screen. The restart helper drops the
 * singletons and runs the startup settings again, so later checks see what was stored and not what
 * was still in memory. SettingsWorld supplies the window and surroundings and has to exist before
 * any block or page is built.
 */
#include "test_registry.h"

#include "settings_world.h"
#include "test_window.h"

#include "core/config/client_config.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "core/theme/theme.h"
#include "ui/column/user_info.h"
#include "ui/exchange/exchange_code.h"
#include "ui/frame/home.h"
#include "ui/home/home_navigation.h"
#include "ui/settings/basis_set.h"
#include "ui/settings/set_page.h"
#include "ui/settings/skin_preview.h"
#include "ui/shell/startup_settings.h"
#include "ui/style/style_colors.h"
#include "ui/widgets/dialog_card.h"

#include <QJsonArray>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The name is a JSON value because some configurations give it as a number, while the value is
// text throughout.
QJsonObject option(const QJsonValue& name, const QString& value)
{
    return QJsonObject{{u"name"_s, name}, {u"value"_s, value}};
}

const QJsonArray threeRates{option(u"流畅"_s, u"2500000-1"_s), option(u"高清"_s, u"4500000-2"_s),
                            option(u"超清"_s, u"8000000-3"_s)};

QStringList labelsOf(const BasisSet& block)
{
    QStringList labels;
    for (QRadioButton* radio : block.radios())
        labels << radio->text();
    return labels;
}

// Index of the button that is on, or -1 when none is, which is a valid result for some rows below.
int checkedIndex(const BasisSet& block)
{
    const QList<QRadioButton*> radios = block.radios();
    for (qsizetype i = 0; i < radios.size(); ++i) {
        if (radios.at(i)->isChecked())
            return int(i);
    }
    return -1;
}

SkinPreview* previewNamed(QWidget* root, const QString& accessibleName)
{
    for (SkinPreview* preview : root->findChildren<SkinPreview*>()) {
        if (preview->accessibleName() == accessibleName)
            return preview;
    }
    return nullptr;
}

// What a fresh start makes of the stored choices.
void restart(const QJsonArray& bitRate)
{
    // The reset comes first and the DARK check proves it worked: a LIGHT skin seen after
    // settingInit can then only come from the stored choice. The store is closed before
    // settingInit reads the choices back, as it would be between two runs.
    SharedSingletons::reset();
    QVERIFY(GlobalNotify::instance().themeMode() == THEME_MODE::DARK);
    PreferenceStore::instance().close();
    ConfigInfo config;
    config.bit_rate = bitRate;
    StartupSettings::settingInit(config);
}

QColor colorAt(QWidget* widget, QPoint at)
{
    // grab() renders the widget with its children at the time of the call, so the colour is the
    // one now painted and no wait for a repaint is needed. The point is in the widget's own
    // coordinates.
    return widget->grab().toImage().pixelColor(at);
}

} // namespace

class BasisSetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One radio button per bit_rate entry, labelled with its name as text;
    // the stored choice is on, else the second entry; nothing is stored
    // until the user chooses.
    void qualityOptions_data()
    {
        QTest::addColumn<QJsonArray>("bitRate");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("checked");
        QTest::newRow("nothing stored: the second")
            << threeRates << QString() << QStringList{u"流畅"_s, u"高清"_s, u"超清"_s} << 1;
        QTest::newRow("stored: that one")
            << threeRates << u"8000000-3"_s << QStringList{u"流畅"_s, u"高清"_s, u"超清"_s} << 2;
        // Numbers become labels without added decimals, so 720 reads "720" while 1.5 keeps its
        // fraction.
        QTest::newRow("number names") << QJsonArray{option(720, u"2500000-1"_s), option(1080, u"4500000-2"_s),
                                                    option(1.5, u"6000000-2"_s)}
                                      << QString() << QStringList{u"720"_s, u"1080"_s, u"1.5"_s} << 1;
        // The default is the entry at index 1. A list of one has none, so nothing is switched on.
        QTest::newRow("one entry: no default")
            << QJsonArray{option(u"流畅"_s, u"2500000-1"_s)} << QString() << QStringList{u"流畅"_s} << -1;
        // A stored value that matches no entry does not fall back to the second one; the block
        // shows no choice at all.
        QTest::newRow("stored one no longer offered")
            << threeRates << u"1-1"_s << QStringList{u"流畅"_s, u"高清"_s, u"超清"_s} << -1;
    }
    void qualityOptions()
    {
        QFETCH(QJsonArray, bitRate);
        QFETCH(QString, stored);
        QFETCH(QStringList, labels);
        QFETCH(int, checked);
        SettingsWorld world;
        // Stored before the block is built, so that the block finds it when it picks the button to
        // switch on. An empty column means nothing is stored.
        if (!stored.isEmpty())
            saveDataFromCache(PrefKey::qualitys, stored);
        // A stack object with a parent: it is declared after the world and so destroyed before the
        // window, which would otherwise try to delete it as a child.
        BasisSet block(&world.window, bitRate);
        QCOMPARE(labelsOf(block), labels);
        QCOMPARE(checkedIndex(block), checked);
        // Showing the default must not write it, so the key exists only if the test stored it. The
        // shared bit rate stays empty as well, even where a stored choice is switched on.
        QCOMPARE(PreferenceStore::instance().contains(PrefKey::qualitys), !stored.isEmpty());
        QVERIFY(GlobalNotify::instance().bitRate().isEmpty());
    }

    // Without options given, the block reads the client configuration's.
    void optionsFromTheConfiguration()
    {
        SettingsWorld world({{u"bit_rate"_s, threeRates}});
        auto* block = new BasisSet(&world.window);
        // Polled, since the options come from the configuration and not from the constructor's
        // arguments.
        QTRY_COMPARE(labelsOf(*block), (QStringList{u"流畅"_s, u"高清"_s, u"超清"_s}));
        QCOMPARE(checkedIndex(*block), 1);
    }

    // A chosen quality is the shared state's bit rate at once, is stored,
    // and is what the next start restores. Mouse and keyboard choose alike.
    void choosingAQuality_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("mouse") << false;
        QTest::newRow("space") << true;
    }
    void choosingAQuality()
    {
        QFETCH(bool, byKeyboard);
        SettingsWorld world;
        auto* block = new BasisSet(&world.window, threeRates);
        block->show();
        // The first entry is used because the second is already on by default, so only a real
        // change can give index 0.
        QRadioButton* first = block->radios().first();
        if (byKeyboard) {
            first->setFocus();
            QTest::keyClick(first, Qt::Key_Space);
        } else {
            QTest::mouseClick(first, Qt::LeftButton);
        }
        QCOMPARE(GlobalNotify::instance().bitRate(), u"2500000-1"_s);
        QCOMPARE(getDataFromCache(PrefKey::qualitys), u"2500000-1"_s);
        QCOMPARE(checkedIndex(*block), 0);
        restart(threeRates);
        QCOMPARE(GlobalNotify::instance().bitRate(), u"2500000-1"_s);
        // A new block, built after the restart, has to find the choice in the store by itself.
        BasisSet again(&world.window, threeRates);
        QCOMPARE(checkedIndex(again), 0);
    }

    // A tap on a preview (or Space or Enter on it) switches the skin at
    // once: the open page, the left column and the open dialog take the new
    // colours, the previews move the tick, and the next start keeps it.
    void skinSwitch_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("how");
        // Both directions are run with three ways of choosing, six rows in all. The column "how"
        // is 0 for the mouse and otherwise the Qt key code, which the test casts back.
        for (const auto& [from, to] : {std::pair{u"DARK"_s, u"LIGHT"_s}, std::pair{u"LIGHT"_s, u"DARK"_s}}) {
            QTest::addRow("%s to %s by mouse", qPrintable(from), qPrintable(to)) << from << to << 0;
            QTest::addRow("%s to %s by space", qPrintable(from), qPrintable(to)) << from << to << int(Qt::Key_Space);
            QTest::addRow("%s to %s by enter", qPrintable(from), qPrintable(to)) << from << to << int(Qt::Key_Return);
        }
    }
    void skinSwitch()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, how);
        SettingsWorld world;
        // Set before Home is built, so the page and its previews start out in the old skin
        // whatever the default is.
        GlobalNotify::instance().setThemeMode(from);
        world.window.activateWindow();
        // Keyboard focus needs an active window; without it hasFocus() would be false further
        // down.
        QVERIFY(QTest::qWaitForWindowActive(&world.window));
        auto* home = new Home(&world.window, HomeCallbacks{}, settings_world::frameRecord());
        home->setGeometry(world.window.rect());
        home->show();
        home->model()->navigation()->setPageFn(u"2"_s);
        auto* page = qobject_cast<SetPage*>(home->pageWidget());
        QVERIFY(page);
        // With LIGHT as the target the light preview is the one to choose and the dark one the
        // other; with DARK they swap.
        SkinPreview* chosen = previewNamed(page, to == THEME_MODE::LIGHT ? u"浅色皮肤"_s : u"深色皮肤"_s);
        SkinPreview* other = previewNamed(page, to == THEME_MODE::LIGHT ? u"深色皮肤"_s : u"浅色皮肤"_s);
        QVERIFY(chosen && other);
        QVERIFY(other->isChecked() && !chosen->isChecked());

        const Theme& before = themeForMode(from);
        const Theme& after = themeForMode(to);
        // Points near the page's lower right corner and at the column's left edge, where the plain
        // background is expected. A child widget laid out over them would make the colour checks
        // read the wrong thing.
        const QPoint pageCorner(page->width() - 12, page->height() - 4);
        const QPoint columnCorner(2, home->userInfoStateKey()->height() / 2);
        QCOMPARE(colorAt(page, pageCorner), *before.homeBg);
        QCOMPARE(colorAt(home->userInfoStateKey(), columnCorner), *before.leftNab.bg);

        if (how == 0) {
            QTest::mouseClick(chosen, Qt::LeftButton);
        } else {
            chosen->setFocus();
            QTest::keyClick(chosen, Qt::Key(how));
        }
        // Compared without waiting, so the switch has to be complete when the click or key press
        // returns.
        QCOMPARE(GlobalNotify::instance().themeMode(), to);
        QCOMPARE(colorAt(page, pageCorner), *after.homeBg);
        QCOMPARE(colorAt(home->userInfoStateKey(), columnCorner), *after.leftNab.bg);
        QVERIFY(chosen->isChecked() && !other->isChecked());
        // Chosen and focused, it still shows its picture inside the focus ring.
        chosen->setFocus();
        QVERIFY(chosen->hasFocus());
        // The centre must not have the accent colour, which would mean that the focus marking
        // covers the picture.
        QVERIFY(colorAt(chosen, chosen->rect().center()) != StyleColors::accent);

        // A dialog open over the page switches too.
        ExchangeCode* dialog = ExchangeCode::open(home, home->model());
        QCOMPARE(dialog->card()->color(), *after.exchangeDialog.bgColor);
        // Switched back while the dialog stays open, so its card has to follow the change and not
        // just take the colour it was opened with.
        GlobalNotify::instance().setThemeMode(from);
        QCOMPARE(dialog->card()->color(), *before.exchangeDialog.bgColor);
        dialog->closeExchange();
        // Puts the chosen skin back, because the stored value and the restart below are checked
        // against it.
        GlobalNotify::instance().setThemeMode(to);

        QCOMPARE(getDataFromCache(PrefKey::themeMode), to);
        restart(threeRates);
        QCOMPARE(GlobalNotify::instance().themeMode(), to);
        // The theme object is compared as well as the mode name, since restoring the name alone
        // would leave the old colours in use.
        QCOMPARE(GlobalNotify::instance().theme(), after);
    }
};

HALVANE_TEST(BasisSetTest);
#include "tst_basis_set.moc"
