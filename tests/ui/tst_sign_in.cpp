/*
 * Opens the daily check-in popup in a small test world and checks its day cards, the claiming of a
 * prize, the result dialog, the ways to close both, and how well the texts read. Tests about looks
 * or closing hand the page a ready list of days, while those about loading and claiming let it
 * fetch from a stub server whose answers are queued in advance. A claim travels from the button to
 * the prize call, then to a request for the user record and a reload of the days, and the tests
 * follow it by counting requests. Locals are destroyed in reverse order, so the popup's world is
 * gone before the server it talks to.
 */
#include "test_registry.h"

#include "activity_world.h"
#include "api_answers.h"
#include "stub_http_server.h"
#include "test_window.h"

#include "core/activity/sign_in_list.h"
#include "core/state/global_notify.h"
#include "ui/checkin/sign_in_day_card.h"
#include "ui/checkin/sign_in_dialog.h"
#include "ui/checkin/sign_in_page.h"
#include "ui/widgets/horizontal_strip.h"
#include "ui/widgets/picture_button.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace activity_world;
using stub_api::apiPath;

namespace {

const QString listPath = apiPath(u"getcheckinlist"_s);
const QString prizePath = apiPath(u"checkinprize"_s);

// Builds a successful claim answer with a single prize entry. In the rows below, type 101 reads as
// minutes and type 1 as coins, and the period is given in hours.
QJsonObject granted(int saleType, int value, int period)
{
    return stub_api::ok(
        {{u"sale_info"_s,
          QJsonArray{QJsonObject{{u"sale_type"_s, saleType}, {u"sale_value"_s, value}, {u"sale_period"_s, period}}}}});
}

// Looks the cards up anew on each call, because a reload may replace them. Do not keep the
// returned pointers across a reload.
QList<SignInDayCard*> cards(SignInPage* page)
{
    return page->findChildren<SignInDayCard*>();
}

QString labelText(QWidget* parent, const QString& name)
{
    auto* label = parent->findChild<QLabel*>(name);
    // A missing label yields a marker text, so the comparison in the test fails with a readable
    // message instead of dereferencing null.
    return label ? label->text() : u"<none>"_s;
}

void click(QWidget* parent, const QString& name)
{
    auto* button = parent->findChild<QAbstractButton*>(name);
    // In a helper, QVERIFY2 marks the test as failed but returns from the helper alone; the
    // calling test goes on with its next line.
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// The check-in popup: what it shows for the day counts, the check-in with
// its result dialog, and how it closes.
class SignInTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheDays_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<bool>>("stamped");
        QTest::addColumn<QString>("button");
        // Two days are stamped and the third, index 2, is today's card, still open for a check-in.
        QTest::newRow("2 of 3") << week(2, 3, 2) << u"2"_s << u"天,今日签到领30金币"_s << 2
                                << QList<bool>{true, true, false, false, false, false, false}
                                << u"images/active/signbtn.png"_s;
        // After today's check-in, index 2 stays the current card and gets no stamp; the change
        // shows in the count, the description and the button picture.
        QTest::newRow("3 of 3") << week(3, 3, 3) << u"3"_s << u"天,明日签到领104分钟体验时长"_s << 2
                                << QList<bool>{true, true, false, false, false, false, false}
                                << u"images/active/signed_btn.png"_s;
        // An empty answer gives no cards at all. The index -1 matches no card, and the empty stamp
        // list stands for the empty state, in which the button is hidden.
        QTest::newRow("failed call") << QJsonObject() << u"0"_s << u"天"_s << -1 << QList<bool>() << QString();
    }
    void showsTheDays()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, count);
        QFETCH(QString, description);
        QFETCH(int, current);
        QFETCH(QList<bool>, stamped);
        QFETCH(QString, button);
        PopupWorld world(Popup::signin);
        // The page gets its days through the constructor, so no server is needed in this test.
        auto* page = world.open(new SignInPage(&world.window, world.model.get(), SignInList::fromAnswer(answer)));
        QCOMPARE(labelText(page, u"count"_s), count);
        QCOMPARE(labelText(page, u"description"_s), description);
        QList<bool> stamps;
        for (int i = 0; i < cards(page).size(); ++i) {
            SignInDayCard* card = cards(page).at(i);
            QCOMPARE(card->size(), QSize(108, 165));
            QCOMPARE(card->isCurrent(), i == current);
            stamps << card->isStamped();
        }
        // Comparing whole lists also checks the number of cards: a failed call must leave none,
        // and the two filled rows seven.
        QCOMPARE(stamps, stamped);
        auto* signIn = page->findChild<PictureButton*>(u"signIn"_s);
        QCOMPARE(signIn->isVisible(), !stamped.isEmpty());
        QCOMPARE(page->findChild<QLabel*>(u"empty"_s)->isVisible(), stamped.isEmpty());
        if (!button.isEmpty()) {
            QCOMPARE(signIn->picture(), button);
            // The button's caption is part of its picture, so an accessible name is the only text
            // a screen reader can get from it.
            QVERIFY(!signIn->accessibleName().isEmpty());
        }
        QCOMPARE(labelText(page, u"empty"_s), u"暂无签到活动"_s);
    }

    // Each opening loads the days.
    void loadsTheDays()
    {
        StubHttpServer server;
        server.answerJson(listPath, {stub_api::ok(week(2, 3, 2))});
        stub_api::StubWorld stub(server.url());
        PopupWorld world(Popup::signin);
        // Without a list argument the page fetches the days itself, and the count below shows that
        // one opening costs exactly one call.
        auto* page = world.open(new SignInPage(&world.window, world.model.get()));
        QTRY_COMPARE(cards(page).size(), 7);
        QCOMPARE(labelText(page, u"count"_s), u"2"_s);
        QCOMPARE(server.count(listPath), 1);
    }

    // A check-in claims today's prize, reloads the days, asks for the user
    // record and shows the prize; "立即前往体验" closes dialog and popup.
    void checkInShowsThePrize_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("note");
        QTest::newRow("minutes for 73 hours")
            << granted(101, 30, 73) << u"成功领取30分钟体验时长!"_s << u"仅限4天内有效,立即前往体验"_s;
        QTest::newRow("coins") << granted(1, 30, 24) << u"成功领取30金币体验时长!"_s << u"立即前往体验"_s;
    }
    void checkInShowsThePrize()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, title);
        QFETCH(QString, note);
        StubHttpServer server;
        // The first list answers the opening and the second the reload after the claim. The count
        // moving from 2 to 3 therefore proves that the reloaded days are on display.
        server.answerJson(listPath, {stub_api::ok(week(2, 3, 2)), stub_api::ok(week(3, 3, 3))});
        server.answerJson(prizePath, {answer});
        stub_api::StubWorld stub(server.url());
        PopupWorld world(Popup::signin);
        auto* page = world.open(new SignInPage(&world.window, world.model.get()));
        QTRY_COMPARE(cards(page).size(), 7);
        click(page, u"signIn"_s);
        QTRY_VERIFY(page->dialog());
        QCOMPARE(server.jsonSentTo(prizePath).value(0).value(u"prize_id"_s).toInt(), 903);
        // This is compared without waiting, so the user record must already have been asked for,
        // exactly once, when the dialog appears. The reload may finish later and is awaited below.
        QCOMPARE(world.rootMethods, QStringList{u"getUserInfo"_s});
        QTRY_COMPARE(server.count(listPath), 2);
        QTRY_COMPARE(labelText(page, u"count"_s), u"3"_s);
        SignInDialog* dialog = page->dialog();
        QCOMPARE(labelText(dialog, u"title"_s), title);
        QCOMPARE(labelText(dialog, u"note"_s), note);
        QVERIFY(stub.logText().contains(u"checkinprize fn saleType= "_s));

        click(dialog, u"go"_s);
        // The dialog may be gone or just hidden at this point; both count as closed.
        QVERIFY(!page->dialog() || !page->dialog()->isVisible());
        QVERIFY(!world.shown(Popup::signin));
    }

    // A double click on the button claims once.
    void checkInClaimsOnce()
    {
        StubHttpServer server;
        server.answerJson(listPath, {stub_api::ok(week(2, 3, 2)), stub_api::ok(week(3, 3, 3))});
        server.answerJson(prizePath, {granted(1, 30, 24)});
        stub_api::StubWorld stub(server.url());
        PopupWorld world(Popup::signin);
        auto* page = world.open(new SignInPage(&world.window, world.model.get()));
        QTRY_COMPARE(cards(page).size(), 7);
        auto* button = page->findChild<QAbstractButton*>(u"signIn"_s);
        QVERIFY(button);
        // No event loop runs between the two clicks in this test, so the second normally arrives
        // while the first claim is still waiting for its answer.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(page->dialog());
        // Gives a second claim time to reach the server before the calls are counted.
        QTest::qWait(100);
        QCOMPARE(server.count(prizePath), 1);
    }

    // Checked in today: the button sends nothing. A refusal shows no dialog
    // but reloads and refreshes all the same.
    void checkInWithoutPrize_data()
    {
        QTest::addColumn<QJsonObject>("list");
        QTest::addColumn<int>("claims");
        QTest::newRow("already today") << week(3, 3, 3) << 0;
        QTest::newRow("refused") << week(2, 3, 2) << 1;
    }
    void checkInWithoutPrize()
    {
        QFETCH(QJsonObject, list);
        QFETCH(int, claims);
        StubHttpServer server;
        // One answer serves both the opening and the reload, so the seven cards stay as they are
        // and the reload shows only in the request count.
        server.answerJson(listPath, {stub_api::ok(list)});
        server.answerJson(prizePath, {stub_api::refusal(3584450, u"今日已签到"_s)});
        stub_api::StubWorld stub(server.url());
        PopupWorld world(Popup::signin);
        auto* page = world.open(new SignInPage(&world.window, world.model.get()));
        QTRY_COMPARE(cards(page).size(), 7);
        click(page, u"signIn"_s);
        if (claims > 0) {
            QTRY_COMPARE(server.count(listPath), 2);
            QTRY_COMPARE(world.rootMethods, QStringList{u"getUserInfo"_s});
        }
        // When nothing is sent there is no event to wait for, so a fixed pause has to show that no
        // claim and no dialog follow.
        QTest::qWait(100);
        QCOMPARE(server.count(prizePath), claims);
        QVERIFY(!page->dialog());
        QVERIFY(world.shown(Popup::signin));
    }

    // The close icon and Escape close the popup; the dialog's own close
    // icon and Escape close only the dialog.
    void closing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close icon") << false;
        QTest::newRow("Escape") << true;
    }
    void closing()
    {
        QFETCH(bool, escape);
        PopupWorld world(Popup::signin);
        QVERIFY(QTest::qWaitForWindowActive(&world.window));
        auto* page = world.open(
            new SignInPage(&world.window, world.model.get(), SignInList::fromAnswer(week(2, 3, 2))));
        // Opening the dialog directly skips the claim, which keeps the server out of a test that
        // is about closing.
        page->openDialog(SignInPrize{u"101"_s, u"30"_s, u"24"_s});
        // A QPointer turns null when the dialog is deleted, so the check after closing does not
        // touch a dead object.
        QPointer<SignInDialog> dialog = page->dialog();
        // Escape is a key press and needs the focus inside the dialog first. For the icon row the
        // second condition is true at once, so nothing is awaited.
        QTRY_VERIFY(test_window::inside(dialog, world.window.focusWidget()) || escape == false);
        if (escape)
            test_window::type(&world.window, Qt::Key_Escape);
        else
            click(dialog, u"close"_s);
        QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
        // The first Escape must be used up by the dialog; if it reached the page as well, the
        // popup would be closed here.
        QVERIFY(world.shown(Popup::signin));
        if (escape) {
            // The focus has to return to the page before the second Escape, or that key would not
            // reach the popup.
            QTRY_VERIFY(test_window::inside(page, world.window.focusWidget()));
            test_window::type(&world.window, Qt::Key_Escape);
        } else {
            click(page, u"close"_s);
        }
        QVERIFY(!world.shown(Popup::signin));
        QCOMPARE(page->findChild<QAbstractButton*>(u"close"_s)->accessibleName(), u"关闭"_s);
    }

    // Every text reads on its picture, in either skin.
    void textsRead_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << u"DARK"_s;
        QTest::newRow("light") << u"LIGHT"_s;
    }
    void textsRead()
    {
        QFETCH(QString, mode);
        GlobalNotify::instance().setThemeMode(mode);
        PopupWorld world(Popup::signin);
        auto* page = world.open(
            new SignInPage(&world.window, world.model.get(), SignInList::fromAnswer(week(2, 3, 2))));
        // A checked-in day lies under its translucent cover on purpose.
        const WeakestText page_ = weakestText(page, [](QLabel* label) {
            auto* card = qobject_cast<SignInDayCard*>(label->parentWidget());
            return card && card->isStamped() && label->objectName() != u"day"_s;
        });
        // The weakest label decides, so one comparison covers the labels that were measured, and
        // the message names the text that failed.
        QVERIFY2(page_.contrast >= 4.5, qPrintable(page_.text + u" "_s + QString::number(page_.contrast)));
        // The dialog is opened after the page has been measured, because it would lie over the
        // page's texts.
        page->openDialog(SignInPrize{u"101"_s, u"30"_s, u"73"_s});
        const WeakestText dialog = weakestText(page->dialog());
        QVERIFY2(dialog.contrast >= 4.5, qPrintable(dialog.text + u" "_s + QString::number(dialog.contrast)));
        GlobalNotify::instance().setThemeMode(u"DARK"_s);
    }
};

HALVANE_TEST(SignInTest);
#include "tst_sign_in.moc"
