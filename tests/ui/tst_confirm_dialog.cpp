/*
 * Checks the confirmation dialog and the style helpers beneath it: where the parts sit, what a
 * press reports, how the focus moves, and how open screens follow a change of skin. A press emits
 * answered at once; finished follows when the dialog closes, and that is the signal an awaiting
 * coroutine or the logout path depends on. The dialogs are children of a window the test owns, and
 * tests that expect one to go away watch it through a QPointer. The theme mode lives in the shared
 * GlobalNotify, so both test classes put it back to dark between tests.
 */
#include "test_registry.h"
#include "test_window.h"

#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/shell/login_kick.h"
#include "ui/shell/update_dialog.h"
#include "ui/style/style.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/dialog_closer.h"
#include "ui/widgets/plain_button.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using test_window::focusName;
using test_window::makeActiveWindow;
using test_window::makeWindow;
using test_window::type;

// The expected positions in arrangements_data follow from these sizes, so change the two together.
// A name other than "banded" or "centred" gets the stacked look.
ConfirmLook lookOf(const QString& arrangement)
{
    const ButtonShape small{.size = {100, 36}};
    if (arrangement == QLatin1String("banded"))
        return {.arrangement = ConfirmArrangement::Banded,
                .card = {400, 160},
                .cancel = {.size = {170, 36}, .radius = 5},
                .confirm = {.size = {170, 36}, .radius = 5}};
    if (arrangement == QLatin1String("centred"))
        return {.arrangement = ConfirmArrangement::Centred,
                .card = {400, 200},
                .cancel = {.size = {120, 36}},
                .confirm = {.size = {120, 36}},
                .textWidth = 360};
    return {.arrangement = ConfirmArrangement::Stacked, .card = {320, 172}, .cancel = small, .confirm = small};
}

// The dialog covers the whole window, so positions are taken relative to the card; they then hold
// for whatever size the window has.
QRect inCard(ConfirmDialog* dialog, QWidget* part)
{
    return QRect(part->mapTo(dialog->card(), QPoint(0, 0)), part->size());
}

} // namespace

class ConfirmDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The mode outlives a test, and the theme-switch rows may end on LIGHT, which would otherwise
    // colour the tests that follow.
    void cleanup() { GlobalNotify::instance().setThemeMode(QString(THEME_MODE::DARK)); }

    // Where the text and the buttons sit on the card, per arrangement.
    void arrangements_data()
    {
        QTest::addColumn<QString>("arrangement");
        QTest::addColumn<bool>("twoButtons");
        // The y given here is compared in the banded row alone. In the other arrangements the
        // buttons hang below the text, so the test checks them against the label instead.
        QTest::addColumn<QRect>("cancel");
        QTest::addColumn<QRect>("confirm");
        QTest::addColumn<int>("textLeft");
        QTest::addColumn<int>("textWidth");
        // 20 in from the sides, buttons centred and 20 apart.
        QTest::newRow("stacked, two buttons")
            << "stacked" << true << QRect(50, 0, 100, 36) << QRect(170, 0, 100, 36) << 20 << 280;
        // On the 320 wide card one button starts at (320 - 100) / 2 = 110. Two buttons take 100 +
        // 20 + 100 = 220, so they start at 50 and at 50 + 120 = 170. The text gets 320 - 2 * 20 =
        // 280.
        QTest::newRow("stacked, one button") << "stacked" << false << QRect() << QRect(110, 0, 100, 36) << 20 << 280;
        // Bands of 35 and 70, the buttons at the two ends of the 40 high row.
        QTest::newRow("banded") << "banded" << true << QRect(0, 107, 170, 36) << QRect(230, 107, 170, 36) << 0 << 400;
        // Two buttons take 120 + 20 + 120 = 260 of the 400, which puts them at 70 and 210; a
        // single one starts at (400 - 120) / 2 = 140. The text width of 360 leaves 20 on either
        // side.
        QTest::newRow("centred, two buttons")
            << "centred" << true << QRect(70, 0, 120, 36) << QRect(210, 0, 120, 36) << 20 << 360;
        QTest::newRow("centred, one button") << "centred" << false << QRect() << QRect(140, 0, 120, 36) << 20 << 360;
    }
    void arrangements()
    {
        QFETCH(QString, arrangement);
        QFETCH(bool, twoButtons);
        QFETCH(QRect, cancel);
        QFETCH(QRect, confirm);
        QFETCH(int, textLeft);
        QFETCH(int, textWidth);
        auto window = makeWindow();
        const bool banded = arrangement == QLatin1String("banded");
        // An empty cancel text is how a caller asks for a one-button dialog; cancelButton() is
        // then null, as the check after show() confirms.
        const ConfirmTexts texts{.title = banded ? QStringLiteral("提醒") : QString(),
                                 .text = QStringLiteral("确定退出登录吗?"),
                                 .cancel = twoButtons ? QStringLiteral("取消") : QString(),
                                 .confirm = QStringLiteral("确定")};
        auto* dialog = new ConfirmDialog(window.get(), lookOf(arrangement), texts);
        dialog->show();
        QCOMPARE(dialog->geometry(), window->rect());
        QCOMPARE(bool(dialog->cancelButton()), twoButtons);
        const QRect text = inCard(dialog, dialog->textLabel());
        QCOMPARE(text.left(), textLeft);
        QCOMPARE(text.width(), textWidth);
        const QRect confirmAt = inCard(dialog, dialog->confirmButton());
        QCOMPARE(confirmAt.x(), confirm.x());
        QCOMPARE(confirmAt.size(), confirm.size());
        // The button row starts at 35 + 70 = 105 and is 40 high, so a 36 high button is centred at
        // 105 + 2 = 107.
        if (banded)
            QCOMPARE(confirmAt.y(), confirm.y());
        else // the buttons follow the text
            QVERIFY(confirmAt.top() > text.bottom());
        // QRect::bottom() is the last row inside the label, hence the + 1 before the gap of 26. A
        // label with top 30 and height 20 has its bottom at 49, so the buttons start at 76.
        if (arrangement == QLatin1String("stacked"))
            QCOMPARE(confirmAt.top(), text.bottom() + 1 + 26);
        if (twoButtons) {
            const QRect cancelAt = inCard(dialog, dialog->cancelButton());
            QCOMPARE(cancelAt.x(), cancel.x());
            QCOMPARE(cancelAt.size(), cancel.size());
            QCOMPARE(cancelAt.y(), confirmAt.y());
        }
    }

    // Every press is answered; only a dialog told to close on its answer goes away.
    void answering_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("closesOnAnswer");
        QTest::addColumn<bool>("answer");
        QTest::newRow("取消, closing") << "cancel" << true << false;
        QTest::newRow("确定, closing") << "confirm" << true << true;
        QTest::newRow("取消, owner decides") << "cancel" << false << false;
        QTest::newRow("确定, owner decides") << "confirm" << false << true;
    }
    void answering()
    {
        QFETCH(QString, press);
        QFETCH(bool, closesOnAnswer);
        QFETCH(bool, answer);
        auto window = makeWindow();
        QPointer<ConfirmDialog> dialog = new ConfirmDialog(
            window.get(), lookOf(QStringLiteral("stacked")),
            {.text = QStringLiteral("x"), .cancel = QStringLiteral("取消"), .confirm = QStringLiteral("确定")});
        if (closesOnAnswer)
            dialog->closeOnAnswer();
        dialog->show();
        // Both spies are attached before the click, since answered is emitted while the click is
        // still being handled. They keep their records after the dialog is deleted.
        QSignalSpy answered(dialog.data(), &ConfirmDialog::answered);
        QSignalSpy finished(dialog.data(), &ConfirmDialog::finished);
        // The cast gives both branches of the conditional the common type QPushButton*.
        QPushButton* button = press == QLatin1String("cancel") ? static_cast<QPushButton*>(dialog->cancelButton())
                                                               : dialog->confirmButton();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.first().first().toBool(), answer);
        if (closesOnAnswer) {
            // Closing ends later than the press, so finished and the deletion are polled, and
            // finished must repeat the same answer.
            QTRY_COMPARE(finished.size(), 1);
            QCOMPARE(finished.first().first().toBool(), answer);
            QTRY_VERIFY(!dialog);
        } else {
            // Lets the event loop run for a moment, so that a close queued by mistake would show
            // up before the checks.
            QTest::qWait(20);
            QVERIFY(finished.isEmpty());
            QVERIFY(dialog && dialog->isVisible());
        }
    }

    // The keyboard walks the buttons left to right and wraps both ways; a
    // one-button dialog keeps the focus on its button.
    void tabWalksTheButtons_data()
    {
        QTest::addColumn<bool>("twoButtons");
        QTest::addColumn<QStringList>("forward");
        QTest::addColumn<QStringList>("backward");
        // The first entry is where the focus starts, so three entries mean two key presses. With
        // two buttons one step back from cancel wraps round to confirm, which makes both lists the
        // same.
        QTest::newRow("two buttons") << true << QStringList{u"cancel"_s, u"confirm"_s, u"cancel"_s}
                                     << QStringList{u"cancel"_s, u"confirm"_s, u"cancel"_s};
        QTest::newRow("one button") << false << QStringList{u"confirm"_s, u"confirm"_s}
                                    << QStringList{u"confirm"_s, u"confirm"_s};
    }
    void tabWalksTheButtons()
    {
        QFETCH(bool, twoButtons);
        QFETCH(QStringList, forward);
        QFETCH(QStringList, backward);
        // Keyboard focus is given to widgets of the active window, so a merely shown one would not
        // do here.
        auto window = makeActiveWindow();
        auto* dialog = new ConfirmDialog(window.get(), lookOf(QStringLiteral("stacked")),
                                         {.text = QStringLiteral("x"),
                                          .cancel = twoButtons ? QStringLiteral("取消") : QString(),
                                          .confirm = QStringLiteral("确定")});
        dialog->show();
        QStringList walked{focusName(window.get())};
        for (int i = 1; i < forward.size(); ++i) {
            type(window.get(), Qt::Key_Tab);
            walked << focusName(window.get());
        }
        QCOMPARE(walked, forward);
        // The forward walk ended on the button it began with, so the backward walk starts from the
        // same place without resetting the focus.
        walked = {focusName(window.get())};
        for (int i = 1; i < backward.size(); ++i) {
            // Qt reports Shift+Tab as the Backtab key with the shift modifier, so the press is
            // sent in that form.
            type(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
            walked << focusName(window.get());
        }
        QCOMPARE(walked, backward);
    }

    // A confirmation that sets a shared "is open" flag registers with the
    // logout's closer: the logout closes it and its awaiter hears "no"; a
    // confirmation that closes by itself clears the flag.
    void sharedFlagDialogs_data()
    {
        QTest::addColumn<bool>("byLogout");
        QTest::newRow("closed by the logout") << true;
        QTest::newRow("closed by 取消") << false;
    }
    void sharedFlagDialogs()
    {
        QFETCH(bool, byLogout);
        auto window = makeWindow();
        DialogCloser closer;
        QPointer<ConfirmDialog> dialog = new ConfirmDialog(window.get(), lookOf(QStringLiteral("banded")),
                                                           {.title = QStringLiteral("提醒"),
                                                            .text = QStringLiteral("x"),
                                                            .cancel = QStringLiteral("取消"),
                                                            .confirm = QStringLiteral("确定")});
        // Needed for the cancel row: without it the press would be answered but the dialog would
        // stay open and the awaiter would not resume.
        dialog->closeOnAnswer();
        dialog->show();
        closer.opened(SharedDialog::Flow, dialog);
        QVERIFY(GlobalNotify::instance().flowDialogShow());
        // Empty until the coroutine resumes, which keeps "no answer yet" apart from the answer
        // "no".
        std::optional<bool> awaited;
        // The dialog and the result come in as parameters because the coroutine frame keeps those,
        // while captures would live in the lambda object. The referenced optional has to outlive
        // the wait.
        auto awaiter = [](ConfirmDialog* d, std::optional<bool>& out) -> QCoro::Task<void> {
            out = co_await qCoro(d, &ConfirmDialog::finished);
        };
        // A QCoro task starts running when called, so it is already waiting on finished before
        // either way of closing begins. Dropping the returned task does not stop it.
        awaiter(dialog, awaited);
        if (byLogout)
            closer.closeOpenDialogs();
        else
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(awaited.has_value());
        QCOMPARE(*awaited, false);
        QVERIFY(!GlobalNotify::instance().flowDialogShow());
        QVERIFY(!closer.openDialog(SharedDialog::Flow));
        QTRY_VERIFY(!dialog);
    }

    // An open confirmation takes the new skin's colours, keeping what its own
    // state decides (the fixed light look, the see-through card while downloading).
    void anOpenDialogFollowsAThemeSwitch_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cardBefore");
        QTest::addColumn<QString>("cardAfter");
        QTest::newRow("end-of-service, theme look") << "pop"
                                                    << "DARK"
                                                    << "LIGHT"
                                                    << "#ff262a32"
                                                    << "#ffffffff";
        // The same colour before and after: this look is fixed when the dialog is opened, so the
        // switch must leave the card alone.
        QTest::newRow("end-of-service, light look") << "popLight"
                                                    << "LIGHT"
                                                    << "DARK"
                                                    << "#fff5f6f7"
                                                    << "#fff5f6f7";
        QTest::newRow("kick prompt") << "kick"
                                     << "DARK"
                                     << "LIGHT"
                                     << "#ff131921"
                                     << "#ffffffff";
        QTest::newRow("update offered") << "update"
                                        << "LIGHT"
                                        << "DARK"
                                        << "#ffffffff"
                                        << "#ff131921";
        // Alpha 00 under both skins: the card must remain transparent after the switch instead of
        // taking the new skin's card colour.
        QTest::newRow("update downloading") << "downloading"
                                            << "DARK"
                                            << "LIGHT"
                                            << "#00000000"
                                            << "#00000000";
    }
    void anOpenDialogFollowsAThemeSwitch()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, cardBefore);
        QFETCH(QString, cardAfter);
        GlobalNotify::instance().setThemeMode(from);
        auto window = makeWindow();
        ConfirmDialog* shown = nullptr;
        if (dialog.startsWith(QLatin1String("pop"))) {
            // This is the look the dialog is opened with, not the current skin. LIGHT fixes the
            // light card, whereas DARK lets the card follow the skin, as the first row shows by
            // turning white.
            const QString mode = dialog == QLatin1String("popLight") ? QStringLiteral("LIGHT") : QStringLiteral("DARK");
            shown = PopWindowDialog::open(window.get(), QStringLiteral("提醒"), QStringLiteral("x"), nullptr, mode);
        } else if (dialog == QLatin1String("kick")) {
            shown = new Loginkick(window.get(), [](KickChoice) {});
        } else {
            auto* update = new UpdateDialog(window.get(), [](bool) {});
            // Pressing confirm moves the dialog into its downloading state, so the row starts with
            // the transparent card.
            if (dialog == QLatin1String("downloading"))
                QTest::mouseClick(update->confirmButton(), Qt::LeftButton);
            shown = update;
        }
        shown->show();
        // The ARGB form includes the alpha, without which a transparent card would read the same
        // as a black one.
        QCOMPARE(shown->card()->color().name(QColor::HexArgb), cardBefore);
        // There is no wait after the switch: the open dialog has to be recoloured by the time
        // setThemeMode() returns.
        GlobalNotify::instance().setThemeMode(to);
        QCOMPARE(shown->card()->color().name(QColor::HexArgb), cardAfter);
    }
};
HALVANE_TEST(ConfirmDialogTest);

// followTheme() runs its callback once when it is called and again for each change of mode, until
// the object it was given is destroyed. The counts expected here include that first run.
class StyleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Starting from dark matters for the counts: "mode:DARK" must be no change and "mode:LIGHT"
    // must be one.
    void init() { GlobalNotify::instance().setThemeMode(QString(THEME_MODE::DARK)); }
    void cleanup() { init(); }

    // Screens restyle on a change of the theme mode only, not on every change
    // of the shared state. Steps: "mode:<mode>" or another shared setter.
    void restylesOnAModeChangeOnly_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("runs");
        QTest::newRow("built") << QStringList{} << 1;
        QTest::newRow("other shared changes")
            << QStringList{QStringLiteral("loginType"), QStringLiteral("qrcode"), QStringLiteral("flowFlag")} << 1;
        QTest::newRow("the same mode again") << QStringList{QStringLiteral("mode:DARK")} << 1;
        QTest::newRow("a switch") << QStringList{QStringLiteral("mode:LIGHT")} << 2;
        // One run for the setup and one for each of the two mode changes make 3; the qrcode step
        // in between adds none.
        QTest::newRow("a switch and back")
            << QStringList{QStringLiteral("mode:LIGHT"), QStringLiteral("qrcode"), QStringLiteral("mode:DARK")} << 3;
        // An unknown mode reads the dark table, yet not every look is the same (the title bar).
        QTest::newRow("an unknown mode") << QStringList{QStringLiteral("mode:")} << 2;
    }
    void restylesOnAModeChangeOnly()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, runs);
        // A bare QObject is enough for a screen, since it just marks how long the following lasts.
        QObject screen;
        int applied = 0;
        Style::followTheme(&screen, [&applied] { ++applied; });
        GlobalNotify& shared = GlobalNotify::instance();
        for (const QString& step : std::as_const(steps)) {
            // mid(5) drops the five characters of "mode:", so a bare "mode:" sets an empty mode. A
            // step name not tested for below ends in the last branch and sets the flow flag.
            if (step.startsWith(QLatin1String("mode:")))
                shared.setThemeMode(step.mid(5));
            else if (step == QLatin1String("loginType"))
                shared.setLoginType(QString(LOGIN_TYPE::PHONE));
            else if (step == QLatin1String("qrcode"))
                shared.setQrcodeValid(false);
            else
                shared.setFlowDialogShow(false);
        }
        QCOMPARE(applied, runs);
        // init() resets just the mode, so the login type and the code's validity are set here for
        // the tests that follow.
        shared.setLoginType(QString(LOGIN_TYPE::QRCODE));
        shared.setQrcodeValid(true);
    }

    void followingEndsWithTheScreen()
    {
        // The counter sits outside the inner block so that it outlives the screen. The switch to
        // LIGHT is a real change after init(), so a callback still connected would raise the count
        // to 2.
        int applied = 0;
        {
            QObject screen;
            Style::followTheme(&screen, [&applied] { ++applied; });
        }
        GlobalNotify::instance().setThemeMode(QString(THEME_MODE::LIGHT));
        QCOMPARE(applied, 1);
    }

    // The skin's "none" becomes no border and a transparent fill.
    void inputBoxOfEachSkin_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("css");
        QTest::newRow("DARK") << "DARK"
                              << "background: #19ffffff; border: none; border-radius: 4px; color: #ffffffff;"
                                 " font-size: 14px;";
        QTest::newRow("LIGHT") << "LIGHT"
                               << "background: #00000000; border: 1px solid #ffd7d9db; border-radius: 4px;"
                                  " color: #ff131921; font-size: 14px;";
    }
    void inputBoxOfEachSkin()
    {
        QFETCH(QString, mode);
        QFETCH(QString, css);
        // The table is looked up by mode directly, so the shared theme mode plays no part. The
        // text is compared whole, including the order and spacing of the properties.
        const ThemeLogin& login = themeForMode(mode).login;
        QCOMPARE(Style::inputBox(login.loginRightInputBg, login.loginRightInputBorder, login.fontNormal), css);
    }
};
HALVANE_TEST(StyleTest);

#include "tst_confirm_dialog.moc"
