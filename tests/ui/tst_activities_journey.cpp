/*
 * Drives the complete main window against a simulator process, from QR login to closed popup, and
 * checks each step from outside. The environment is prepared once for the run, then each test gets
 * its own world and, through logIn, its own window. Popups are opened with the root controller's
 * toMethod and worked by clicking named widgets. Results are read from the widget tree, the root's
 * user record and the simulator's list of received requests. A test has to call logIn before it
 * uses root() or home(), since both go through the window created there.
 */
#include "test_registry.h"

#include "root_world.h"

#include "core/state/global_notify.h"
#include "net/push/web_socket.h"
#include "ui/checkin/sign_in_day_card.h"
#include "ui/checkin/sign_in_dialog.h"
#include "ui/checkin/sign_in_page.h"
#include "ui/frame/home.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/invite/invite_code_cell.h"
#include "ui/invite/invite_page.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_home_page.h"
#include "ui/shell/root_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Upper limit for waits that depend on the simulator. The waits end as soon as their condition
// holds, so a large value costs time only when something fails.
constexpr int slowMs = 20000;

QByteArray randomText(int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray text;
    // bounded(62) yields 0 to 61, exactly the characters of the alphabet without its terminating
    // zero. The number has to follow any change to the alphabet.
    for (int i = 0; i < length; ++i)
        text += alphabet[QRandomGenerator::global()->bounded(62)];
    return text;
}

void restore(const char* name, const QByteArray& before)
{
    // qgetenv gives an empty array for an unset variable as well as for an empty one, so both end
    // up unset here.
    if (before.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, before);
}

void click(QWidget* parent, const QString& name)
{
    // Searched at any depth and by the common button base class, so nested buttons and custom
    // button types are found too. The name doubles as the failure message.
    auto* button = parent->findChild<QAbstractButton*>(name);
    QVERIFY2(button && button->isVisible(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// The activity popups in the whole window against korvi-sim, opened the way
// the root controller opens them: a check-in for the day that is not taken
// for a payment, and an invitation with another user's code that the
// service accepts, sent only when a code was typed.
class ActivitiesJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!SimProcess::available())
            QSKIP("korvi-sim is not built");
        // Saved before the lines below overwrite them, so that cleanupTestCase can put them back.
        m_keyBefore = qgetenv("HALVANE_PAYLOAD_KEY");
        m_markerBefore = qgetenv("HALVANE_INVITE_MARKER");
        // This run's settings; the simulator is handed the same.
        qputenv("HALVANE_PAYLOAD_KEY", randomText(32));
        // The random part holds letters and digits only, so the bars occur just at the two ends of
        // the marker.
        qputenv("HALVANE_INVITE_MARKER", QByteArray("|" + randomText(6) + "|"));
    }

    void cleanupTestCase()
    {
        restore("HALVANE_PAYLOAD_KEY", m_keyBefore);
        restore("HALVANE_INVITE_MARKER", m_markerBefore);
    }

    void init()
    {
        m_world = std::make_unique<RootWorld>(QStringList{u"--quiet"_s});
        QVERIFY(m_world->ready);
    }

    void cleanup()
    {
        // The window goes while the world it logged in against still exists. The singletons are
        // reset last, when neither object is left to use them, so the next login does not start
        // from old shared state.
        m_window.reset();
        m_world.reset();
        SharedSingletons::reset();
    }

    // Day 3 open: the check-in claims it, the dialog names the prize, the
    // balance that rises meanwhile is no payment, and "立即前往体验" closes
    // dialog and popup.
    void checkInForTheDay()
    {
        // logIn answers 0 when a wait runs out, so this also proves that the home frame is there.
        const qint64 uid = logIn(u"13900139000"_s);
        QVERIFY(uid > 0);
        // Two days are put on record before the popup opens, so the claim below has to move the
        // count from 2 to 3.
        QVERIFY(!m_world->sim.admin(u"checkin"_s, {{u"uid"_s, uid}, {u"count"_s, 2}}).isEmpty());
        // Taken before the claim, as the later comparison looks for a change against these
        // balances.
        const QJsonObject before = root()->userRecord();
        root()->toMethod(MethodName::signIn, QJsonValue());
        SignInPage* page = nullptr;
        // The page is looked up anew on each try. Waiting for its cards as well matters because
        // the labels below are read without any further waiting.
        QTRY_VERIFY_WITH_TIMEOUT((page = m_window->findChild<SignInPage*>()) && !cards(page).isEmpty(), slowMs);
        QCOMPARE(page->findChild<QLabel*>(u"count"_s)->text(), u"2"_s);
        QVERIFY(page->findChild<QLabel*>(u"description"_s)->text().startsWith(u"天,今日签到领"_s));

        click(page, u"signIn"_s);
        QTRY_VERIFY_WITH_TIMEOUT(page->dialog(), slowMs);
        QVERIFY(page->dialog()->findChild<QLabel*>(u"title"_s)->text().startsWith(u"成功领取"_s));
        QTRY_COMPARE_WITH_TIMEOUT(page->findChild<QLabel*>(u"count"_s)->text(), u"3"_s, slowMs);
        // The root's record shows the prize while the popup is open: no payment notice.
        QTRY_VERIFY_WITH_TIMEOUT(root()->userRecord().value(u"coin"_s) != before.value(u"coin"_s)
                                     || root()->userRecord().value(u"duration"_s) != before.value(u"duration"_s),
                                 slowMs);
        // An absence cannot be polled for, so a wrong notice gets 300 ms to appear before the
        // toasts are read.
        QTest::qWait(300);
        QVERIFY(!toasts().contains(u"充值成功,畅玩任意云桌面"_s));
        QVERIFY(home()->model()->navigation()->isShown(Popup::signin));

        click(page->dialog(), u"go"_s);
        // Navigation must drop the popup within the click itself, while the widget may go a little
        // later and is therefore polled for.
        QVERIFY(!home()->model()->navigation()->isShown(Popup::signin));
        QTRY_VERIFY(!m_window->findChild<SignInPage*>());
        // One click may lead to one claim only, so a repeated request would fail here.
        QCOMPARE(m_world->sim.adminGet(u"requests?path=checkinprize"_s).value(u"requests"_s).toArray().size(), 1);
    }

    // My own code copies; an empty field sends nothing; another user's
    // code goes out with a ciphertext the service accepts.
    void inviteWithAnotherUsersCode()
    {
        const qint64 uid = logIn(u"13900000007"_s);
        QVERIFY(uid > 0);
        root()->toMethod(MethodName::showInvent, QJsonValue());
        InvitePage* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (page = m_window->findChild<InvitePage*>()) && !page->findChildren<InviteCodeCell*>().isEmpty(), slowMs);
        QString shownCode;
        // The cells are joined in child order, so they have to be children of the page in reading
        // order for the code to match.
        for (InviteCodeCell* cell : page->findChildren<InviteCodeCell*>())
            shownCode += cell->text();
        QCOMPARE(shownCode, page->myCode());
        click(page, u"copy"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), shownCode);

        click(page, u"useCode"_s);
        // The field is still empty here, so confirming must end in the hint asking for a code.
        click(page, u"confirm"_s);
        QTRY_VERIFY(toasts().contains(u"请输入推荐码"_s));
        // Gives a wrongly sent request time to reach the simulator's list, which must still be
        // empty afterwards.
        QTest::qWait(300);
        QVERIFY(checkRequests().isEmpty());

        QTest::keyClicks(page->findChild<QLineEdit*>(u"codeField"_s), u"LXZ888"_s);
        click(page, u"confirm"_s);
        QTRY_COMPARE_WITH_TIMEOUT(checkRequests().size(), 1, slowMs);
        const QJsonObject sent = checkRequests().first().toObject();
        // A missing or non-numeric code reads as -1, so it cannot pass for the 0 expected here.
        QCOMPARE(sent.value(u"code"_s).toInt(-1), 0);
        QVERIFY(!sent.value(u"body"_s).toObject().contains(u"uid"_s));
        // The marker is part of the payload's plaintext, so finding it in the log would mean that
        // the plaintext was written there. Its random part makes a chance match unlikely.
        QVERIFY(!m_world->logText().contains(QString::fromUtf8(qgetenv("HALVANE_INVITE_MARKER"))));
        // The inviter has one more person.
        QCOMPARE(m_world->sim.call(u"getinvitecode"_s, {}, m_world->sim.qrLogin(10001), 10001)
                     .value(u"body"_s)
                     .toObject()
                     .value(u"invitee_count"_s)
                     .toInt(),
                 1);
    }

private:
    // Builds the window, shortens the controller's intervals before start(), waits for a QR code,
    // has the given phone scan it and waits for the home frame. Returns the user's id, or 0 if
    // either wait runs out.
    qint64 logIn(const QString& phone)
    {
        m_window = std::make_unique<MainWindow>();
        root()->setIntervals(
            {.qrTickMs = 1000, .loginPollMs = 200, .userPollMs = 300, .pushStartDelayMs = 100, .newQrDelayMs = 100});
        m_window->homePage()->setServices(RootServices{}, [] {});
        m_window->present();
        root()->start();
        // The code sits in a shared singleton, so one left over from an earlier test would end
        // this wait too soon; cleanup resets it for that reason.
        if (!QTest::qWaitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, slowMs))
            return 0;
        const qint64 uid = m_world->scan(phone);
        if (!QTest::qWaitFor([this] { return loggedIn() && home(); }, slowMs))
            return 0;
        return uid;
    }

    RootController* root() const { return m_window->homePage()->controller(); }
    Home* home() const { return m_window->homePage()->homeStateKey(); }
    static QList<SignInDayCard*> cards(SignInPage* page) { return page->findChildren<SignInDayCard*>(); }

    // A snapshot of the toast labels that exist at the moment of the call. One that has already
    // been removed is missed, so callers poll or look soon enough.
    QStringList toasts() const
    {
        QStringList out;
        for (QLabel* toast : m_window->findChildren<QLabel*>(u"globalToast"_s))
            out << toast->text();
        return out;
    }

    QJsonArray checkRequests() const
    {
        // An answer without a request list turns into an empty array, the same as no requests at
        // all.
        return m_world->sim.adminGet(u"requests?path=checkinvitecode"_s).value(u"requests"_s).toArray();
    }

    // Declared before the window, so that even plain member destruction takes the window down
    // first, in the same order as cleanup.
    std::unique_ptr<RootWorld> m_world;
    std::unique_ptr<MainWindow> m_window;
    QByteArray m_keyBefore;
    QByteArray m_markerBefore;
};

HALVANE_TEST(ActivitiesJourneyTest);
#include "tst_activities_journey.moc"
