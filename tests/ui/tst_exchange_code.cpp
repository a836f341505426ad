/*
 * Drives the redemption dialog with simulated clicks and keys against a stub HTTP server, and
 * checks what was sent, whether the dialog is closing, and the show flag kept in the shared
 * GlobalNotify. Tests that begin with an open dialog build an ExchangeWorld, whose constructor
 * opens it; the user card test starts from a plain SettingsWorld, because there a click has to do
 * the opening. A stub answer must be set before the click that sends the request. Answers arrive
 * through the event loop, so their effects are polled for, not checked at once.
 */
#include "test_registry.h"

#include "settings_world.h"
#include "test_window.h"
#include "text_contrast.h"

#include "core/state/global_notify.h"
#include "ui/column/account_card.h"
#include "ui/column/bottom_page.h"
#include "ui/column/card_button.h"
#include "ui/column/user_info.h"
#include "ui/exchange/exchange_code.h"
#include "ui/frame/home.h"
#include "ui/settings/set_page.h"
#include "ui/widgets/dialog_card.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Used both to set the stub's answers and to count the requests, so the two always speak of the
// same call.
const QString cdkeyPath = apiPath(u"cdkey"_s);

// What the window shows around `widget`, with a margin of its background.
QImage shownAround(QWidget* window, QWidget* widget, int margin)
{
    // grab() takes a rectangle in the window's own coordinates, so the widget's origin is mapped
    // first. Grabbing the window, not the widget, brings in what lies behind it: a 100x20 label
    // with margin 8 gives an area of 116x36.
    const QRect at(widget->mapTo(window, QPoint()), widget->size());
    return window->grab(at.adjusted(-margin, -margin, margin, margin)).toImage();
}

bool flag()
{
    return GlobalNotify::instance().exchangeCodeDialogShow();
}

// The dialog as the user card opens it, through the frame's opener.
struct ExchangeWorld : SettingsWorld {
    // The base is built before this body runs, so window and model already exist when the dialog
    // is opened on them.
    ExchangeWorld() { dialog = ExchangeCode::open(&window, model.get()); }

    // Needs a live dialog: neither the pointer nor the button found by name is tested for null.
    void confirm() const { QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton); }
    // True from the start of closing until after deletion. The null test comes first because
    // isClosing() needs a living object.
    bool closed() const { return !dialog || dialog->isClosing(); }

    // Turns null by itself when the dialog is deleted, which closing() waits for.
    QPointer<ExchangeCode> dialog;
};

} // namespace

class ExchangeCodeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opening sets the flag and registers with the logout's closer; the
    // field starts empty and takes at most 128 characters.
    void opensEmptyAndFlagged()
    {
        ExchangeWorld world;
        QVERIFY(flag());
        QCOMPARE(world.closer.openDialog(SharedDialog::ExchangeCode), world.dialog.data());
        QCOMPARE(world.dialog->card()->size(), ExchangeCode::cardSize);
        QLineEdit* field = world.dialog->codeField();
        QVERIFY(field->text().isEmpty());
        QCOMPARE(field->placeholderText(), u"请输入兑换码兑换金币/时长"_s);
        // One key more than the limit, so the comparison below fails if the field takes 127
        // characters or 129.
        QTest::keyClicks(field, QString(129, u'K'));
        QCOMPARE(field->text(), QString(128, u'K'));
        // A second open while it is shown hands back the same dialog.
        QCOMPARE(ExchangeCode::open(&world.window, world.model.get()), world.dialog.data());
        // Equal pointers alone would not reveal a stray extra dialog under the window; the count
        // does.
        QCOMPARE(world.window.findChildren<ExchangeCode*>().size(), 1);
    }

    // An empty field: the warning toast, nothing sent, the dialog stays.
    void emptyFieldWarns()
    {
        ExchangeWorld world;
        world.confirm();
        QCOMPARE(world.toasts(), QStringList{u"请输入兑换码"_s});
        // Gives a wrongly sent request time to reach the stub; counting straight after the click
        // would find 0 either way.
        QTest::qWait(100);
        QCOMPARE(world.server.count(cdkeyPath), 0);
        QVERIFY(!world.closed());
        QVERIFY(flag());
    }

    // The typed code is sent; an accepted one closes the dialog and lowers
    // the flag, a refused or failed one keeps both and the text.
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        const auto json = [](const QJsonObject& answer) {
            return QJsonDocument(answer).toJson(QJsonDocument::Compact);
        };
        QTest::newRow("accepted") << 200 << json(stub_api::ok({{u"coin"_s, 30}})) << true;
        // The success code comes as the string "0" instead of a number and must still count as
        // accepted.
        QTest::newRow("code as text") << 200 << json(QJsonObject{{u"ret"_s, QJsonObject{{u"code"_s, u"0"_s}}}}) << true;
        QTest::newRow("refused") << 200 << json(stub_api::refusal(3584420, u"兑换码无效"_s)) << false;
        QTest::newRow("server error") << 500 << QByteArray("oops") << false;
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        ExchangeWorld world;
        world.server.answer(cdkeyPath, {.status = status, .body = body});
        QTest::keyClicks(world.dialog->codeField(), u"KORVI-WELCOME-2024"_s);
        world.confirm();
        // Once the count is 1 there is a recorded body, so first() below has something to return.
        QTRY_COMPARE(world.server.count(cdkeyPath), 1);
        QCOMPARE(world.server.jsonSentTo(cdkeyPath).first().value(u"cdkey"_s).toString(), u"KORVI-WELCOME-2024"_s);
        if (accepted) {
            QTRY_VERIFY(world.closed());
            QVERIFY(!flag());
            // The dialog may already be deleted here, and the checks below dereference it.
            return;
        }
        // Waits until the answer has been handled; before that the dialog would be open anyway and
        // the checks below would prove nothing.
        QTRY_VERIFY(!world.dialog->isSending());
        QVERIFY(!world.closed());
        QVERIFY(flag());
        QCOMPARE(world.dialog->codeField()->text(), u"KORVI-WELCOME-2024"_s);
    }

    // Taps while the request runs send nothing more; after a refusal the
    // next tap sends again.
    void oneRequestAtATime_data()
    {
        QTest::addColumn<bool>("refusedFirst");
        QTest::addColumn<int>("requests");
        QTest::newRow("two taps during one request") << false << 1;
        QTest::newRow("a tap after a refusal") << true << 2;
    }
    void oneRequestAtATime()
    {
        QFETCH(bool, refusedFirst);
        QFETCH(int, requests);
        ExchangeWorld world;
        // The answers are given in order. In the row without a refusal the second one is a spare:
        // a second request would be answered too, and show up as a count of 2 instead of 1.
        world.server.answerJson(cdkeyPath,
                                {refusedFirst ? stub_api::refusal(3584420) : stub_api::ok(), stub_api::ok()});
        // Holds the answer back long enough for the second tap to fall inside the first request.
        world.server.delay(cdkeyPath, 300);
        QTest::keyClicks(world.dialog->codeField(), u"SIM-ABCDEFGH"_s);
        world.confirm();
        // The count alone would be met while the answer is still delayed, so the end of sending is
        // awaited as well.
        if (refusedFirst)
            QTRY_VERIFY(world.server.count(cdkeyPath) == 1 && !world.dialog->isSending());
        world.confirm();
        QTRY_VERIFY(world.closed());
        // Leaves time for a surplus request to arrive before the final count.
        QTest::qWait(50);
        QCOMPARE(world.server.count(cdkeyPath), requests);
    }

    // Every way it closes lowers the flag: the cross, Escape, and the
    // logout's closer (also while a request runs).
    void closing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("cross") << u"cross"_s;
        QTest::newRow("escape") << u"escape"_s;
        QTest::newRow("logout") << u"logout"_s;
        QTest::newRow("logout while sending") << u"logout while sending"_s;
    }
    void closing()
    {
        QFETCH(QString, way);
        ExchangeWorld world;
        world.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&world.window));
        auto* cross = world.dialog->findChild<QAbstractButton*>(u"close"_s);
        QCOMPARE(cross->accessibleName(), u"关闭"_s);
        // Escape goes to whatever has the focus, so the focus must be inside the dialog before a
        // key is typed.
        QTRY_VERIFY(test_window::inside(world.dialog, world.window.focusWidget()));
        if (way == u"cross") {
            QTest::mouseClick(cross, Qt::LeftButton);
        } else if (way == u"escape") {
            test_window::type(&world.window, Qt::Key_Escape);
        } else {
            if (way == u"logout while sending") {
                // With no answer coming, the request is still open when the closer runs; the wait
                // for a count of 1 shows that it did go out.
                world.server.answer(cdkeyPath, {.silent = true});
                QTest::keyClicks(world.dialog->codeField(), u"SIM-ABCDEFGH"_s);
                world.confirm();
                QTRY_COMPARE(world.server.count(cdkeyPath), 1);
            }
            world.closer.closeOpenDialogs();
        }
        // Stricter than closed(): the dialog must really be deleted, not just be closing.
        QTRY_VERIFY(!world.dialog);
        QVERIFY(!flag());
    }

    // The user card's "兑换" opens it once the account is found bound.
    void opensFromTheUserCard()
    {
        SettingsWorld world;
        // The same bound record serves as the frame's starting record and as the server's answer,
        // so both agree that the account is bound.
        QJsonObject bound = settings_world::frameRecord();
        bound.insert(u"wx_openid"_s, u"wx-10001"_s);
        world.server.answerJson(apiPath(u"getuserinfo"_s), {stub_api::ok(bound)});
        auto* home = new Home(&world.window, HomeCallbacks{}, bound);
        home->setGeometry(world.window.rect());
        home->show();
        CardButton* exchange = home->userInfoStateKey()->bottomPage()->accountCard()->exchangeButton();
        QTest::mouseClick(exchange, Qt::LeftButton);
        QTRY_VERIFY(world.window.findChild<ExchangeCode*>() != nullptr);
        QVERIFY(flag());
        // The first check must end before the second click, and the second check before the count,
        // or a duplicate dialog could appear after counting.
        QTRY_VERIFY(!home->userInfoStateKey()->bottomPage()->isChecking());
        QTest::mouseClick(exchange, Qt::LeftButton);
        QTRY_VERIFY(!home->userInfoStateKey()->bottomPage()->isChecking());
        QCOMPARE(world.window.findChildren<ExchangeCode*>().size(), 1);
    }

    // The title, the hint and the settings page's labels read at 4.5:1 in both skins.
    void textsReadInBothSkins_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("DARK") << u"DARK"_s;
        QTest::newRow("LIGHT") << u"LIGHT"_s;
    }
    void textsReadInBothSkins()
    {
        QFETCH(QString, mode);
        ExchangeWorld world;
        // The dialog is already open when the skin changes, so its texts are measured after a live
        // switch; the settings page below is built after it.
        GlobalNotify::instance().setThemeMode(mode);
        auto* title = world.dialog->findChild<QLabel*>(u"title"_s);
        QVERIFY2(strongestTextContrast(shownAround(&world.window, title, 8)) >= 4.5, "title");
        // The field is still empty, so its text is the hint. No margin is needed, as the hint lies
        // on the field's own background.
        QVERIFY2(strongestTextContrast(shownAround(&world.window, world.dialog->codeField(), 0)) >= 4.5, "hint");
        // An open dialog could cover the page's labels in the grabbed window.
        world.dialog->closeExchange();
        auto* page = new SetPage(&world.window, world.model.get());
        page->setGeometry(276, 0, 924, 700);
        page->show();
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // Empty or hidden labels have no text in the picture to measure.
            if (label->text().isEmpty() || !label->isVisible())
                continue;
            QVERIFY2(strongestTextContrast(shownAround(&world.window, label, 8)) >= 4.5, qPrintable(label->text()));
        }
    }
};

HALVANE_TEST(ExchangeCodeTest);
#include "tst_exchange_code.moc"
