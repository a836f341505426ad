/*
 * Exercises the invitation popup with prepared answers instead of a fetched one. PopupWorld
 * supplies the window, the model and the popup state, and the page is built from inviteAnswer()
 * and handed to open(). The tests then read the page's child widgets or click its buttons by
 * object name, and compare colours, texts, views, toasts and popups. Where a request or the log
 * matters, a stub server and stub world are set up before the page.
 */
#include "test_registry.h"

#include "activity_world.h"
#include "api_answers.h"
#include "stub_http_server.h"
#include "test_window.h"

#include "core/state/global_notify.h"
#include "ui/invite/invite_code_cell.h"
#include "ui/invite/invite_page.h"
#include "ui/invite/invite_tier_card.h"
#include "ui/style/style_colors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace activity_world;
using stub_api::apiPath;

namespace {

const QString checkPath = apiPath(u"checkinvitecode"_s);

// The cards come in the order of the object tree, and the expected colour lists rely on that order
// matching the ladder.
QList<InviteTierCard*> tierCards(InvitePage* page)
{
    return page->findChildren<InviteTierCard*>();
}

// Requires a visible button, so a control of the view that is not on screen cannot be clicked by
// mistake. A failed check leaves only this helper: the failure is recorded, but the calling test
// goes on.
void click(QWidget* parent, const QString& name)
{
    auto* button = parent->findChild<QAbstractButton*>(name);
    QVERIFY2(button && button->isVisible(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// The invitation popup: the ladder as it is drawn, my code in cells and its
// copy, the two views, and what "确 定" sends or refuses to send.
class InviteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Four tiers and more draw four cards; fewer draw none, log why and
    // keep "数据加载中...".
    void ladderCards_data()
    {
        QTest::addColumn<int>("tiers");
        QTest::addColumn<int>("invitees");
        QTest::addColumn<QList<QColor>>("leftBars");
        QTest::addColumn<QList<QColor>>("rightBars");
        const QColor on = StyleColors::inviteReached;
        const QColor off = StyleColors::invitePale;
        QTest::newRow("nobody") << 4 << 0 << QList<QColor>(4, off) << QList<QColor>(4, off);
        // With three invitees the ladder ends inside the second card: its left bar is reached and
        // its right bar is not.
        QTest::newRow("three people") << 4 << 3 << QList<QColor>{on, on, off, off} << QList<QColor>{on, off, off, off};
        QTest::newRow("ten people") << 4 << 10 << QList<QColor>(4, on) << QList<QColor>(4, on);
        // The same colours as with four tiers and three people, so the two extra tiers must not
        // shift or recolour the first four cards.
        QTest::newRow("six tiers show four")
            << 6 << 3 << QList<QColor>{on, on, off, off} << QList<QColor>{on, off, off, off};
        // The empty lists also tell the test body to expect the loading text and the log line.
        QTest::newRow("three tiers show none") << 3 << 3 << QList<QColor>() << QList<QColor>();
    }
    void ladderCards()
    {
        QFETCH(int, tiers);
        QFETCH(int, invitees);
        QFETCH(QList<QColor>, leftBars);
        QFETCH(QList<QColor>, rightBars);
        StubHttpServer server;
        stub_api::StubWorld stub(server.url());
        PopupWorld world(Popup::invitePage);
        auto* page = world.open(new InvitePage(&world.window, world.model.get(), inviteAnswer(tiers, invitees)));
        QList<QColor> left;
        QList<QColor> right;
        for (InviteTierCard* card : tierCards(page)) {
            left << card->leftBarColor();
            right << card->rightBarColor();
        }
        QCOMPARE(left, leftBars);
        QCOMPARE(right, rightBars);
        // An empty expected list stands for "no ladder" here and in the log check. The label must
        // be visible in just that case, while its text is compared even when it is hidden.
        QCOMPARE(page->findChild<QLabel*>(u"loading"_s)->isVisible(), leftBars.isEmpty());
        QCOMPARE(page->findChild<QLabel*>(u"loading"_s)->text(), u"数据加载中..."_s);
        QCOMPARE(stub.logText().contains(u"report err "_s), leftBars.isEmpty());
    }

    // My code, one cell a character, and "复制" with its toast.
    void codeCellsAndCopy()
    {
        PopupWorld world(Popup::invitePage);
        auto* page = world.open(new InvitePage(&world.window, world.model.get(), inviteAnswer(4, 1, u"LXZ888"_s)));
        QStringList cells;
        for (InviteCodeCell* cell : page->findChildren<InviteCodeCell*>()) {
            QCOMPARE(cell->size(), QSize(35, 45));
            cells << cell->text();
        }
        // Repeated characters keep a cell of their own, so the three 8s give three cells.
        QCOMPARE(cells, (QStringList{u"L"_s, u"X"_s, u"Z"_s, u"8"_s, u"8"_s, u"8"_s}));
        QCOMPARE(page->findChild<QLabel*>(u"description"_s)->text(), u"每邀请1位好友注册，双方各得30分钟体验时长"_s);
        click(page, u"copy"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"LXZ888"_s);
        QCOMPARE(world.toasts(), QStringList{u"复制成功"_s});
    }

    // An answer whose code or description is no text leaves the page without both.
    void codeThatIsNoText()
    {
        QJsonObject answer = inviteAnswer(4, 1);
        // Replaces the text code with a number. Only this value is wrong, yet the cards and the
        // description must be missing as well: the page drops the answer as a whole.
        answer.insert(u"invite_code"_s, 888);
        PopupWorld world(Popup::invitePage);
        auto* page = world.open(new InvitePage(&world.window, world.model.get(), answer));
        QVERIFY(page->findChildren<InviteCodeCell*>().isEmpty());
        QVERIFY(tierCards(page).isEmpty());
        QVERIFY(page->findChild<QLabel*>(u"description"_s)->text().isEmpty());
    }

    // "使用推荐码" opens view 2; its back row and "返回" lead to view 1;
    // "邀请记录" opens the records over the page.
    void viewsAndRecords()
    {
        PopupWorld world(Popup::invitePage);
        auto* page = world.open(new InvitePage(&world.window, world.model.get(), inviteAnswer(4, 1)));
        QCOMPARE(page->view(), u"1"_s);
        // Each round starts from view 1, where the round before has to end, so both ways back are
        // tried from the same state.
        for (const QString& back : {u"back"_s, u"return"_s}) {
            click(page, u"useCode"_s);
            QCOMPARE(page->view(), u"2"_s);
            click(page, back);
            QCOMPARE(page->view(), u"1"_s);
        }
        click(page, u"inviteRecords"_s);
        QVERIFY(world.shown(Popup::inviteList));
        // The records open on top: the invitation popup must still count as shown.
        QVERIFY(world.shown(Popup::invitePage));
    }

    // An empty code is refused before anything is sent; a typed one goes
    // out with a ciphertext and without uid, and the plaintext stays out of
    // the log.
    void sendingACode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("sent");
        QTest::newRow("empty") << QString() << 1 << 0;
        QTest::newRow("typed") << u"QW12ER"_s << 1 << 1;
        QTest::newRow("typed, clicked twice while on its way") << u"QW12ER"_s << 2 << 1;
    }
    void sendingACode()
    {
        QFETCH(QString, typed);
        QFETCH(int, clicks);
        QFETCH(int, sent);
        // The environment belongs to the whole process, so the old values are kept here and put
        // back after the last check.
        const QByteArray keyBefore = qgetenv("HALVANE_PAYLOAD_KEY");
        const QByteArray markerBefore = qgetenv("HALVANE_INVITE_MARKER");
        // The key is 32 bytes long. The marker on the next line has 8 characters, which the length
        // sum further down counts on.
        qputenv("HALVANE_PAYLOAD_KEY", QByteArray(32, 'k'));
        qputenv("HALVANE_INVITE_MARKER", "|mK9xQ7|");
        StubHttpServer server;
        stub_api::StubWorld stub(server.url());
        // The uid has five digits, the first term of that length sum. Another uid length would
        // change the expected ciphertext size.
        PopupWorld world(Popup::invitePage, {{u"uid"_s, 10002}});
        auto* page = world.open(new InvitePage(&world.window, world.model.get(), inviteAnswer(4, 1)));
        click(page, u"useCode"_s);
        QTest::keyClicks(page->findChild<QLineEdit*>(u"codeField"_s), typed);
        for (int i = 0; i < clicks; ++i)
            click(page, u"confirm"_s);
        // Waits for the request that must come. The pause after it leaves time for a surplus one,
        // from the second click or from the empty code.
        if (sent > 0)
            QTRY_COMPARE(server.count(checkPath), sent);
        QTest::qWait(100);
        QCOMPARE(server.count(checkPath), sent);
        if (sent > 0) {
            const QJsonObject body = server.jsonSentTo(checkPath).first();
            QCOMPARE(body.value(u"invite_code"_s).toString(), typed);
            // uid, marker, 13 digits of time, "|" and the code, padded to whole blocks after the IV.
            const int plain = 5 + 8 + 13 + 1 + int(typed.size());
            // For "QW12ER" plain is 5 + 8 + 13 + 1 + 6 = 33, so 33 / 16 + 1 = 3 blocks, or 48
            // bytes, and 64 with the 16-byte IV. A plaintext of exactly 32 bytes would also take 3
            // blocks, because the padding then fills a block of its own.
            QCOMPARE(QByteArray::fromBase64(body.value(u"ciphertext"_s).toString().toLatin1()).size(),
                     16 + (plain / 16 + 1) * 16);
            QVERIFY(!body.contains(u"uid"_s));
            // The marker is part of the plaintext, so finding it in the log would mean that the
            // plaintext had been written there.
            QVERIFY(!stub.logText().contains(u"|mK9xQ7|"_s));
            QVERIFY(world.toasts().isEmpty());
        } else {
            QCOMPARE(world.toasts(), QStringList{u"请输入推荐码"_s});
        }
        // Neither a refused nor a sent code leads away from the entry view within this time.
        QCOMPARE(page->view(), u"2"_s);
        qputenv("HALVANE_PAYLOAD_KEY", keyBefore);
        qputenv("HALVANE_INVITE_MARKER", markerBefore);
        // qgetenv() returns an empty array for an unset variable, so an empty old value is taken
        // as unset and the variable is removed instead of being left empty.
        if (keyBefore.isEmpty())
            qunsetenv("HALVANE_PAYLOAD_KEY");
        if (markerBefore.isEmpty())
            qunsetenv("HALVANE_INVITE_MARKER");
    }

    // The close icon and Escape close the popup.
    void closing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close icon") << false;
        QTest::newRow("Escape") << true;
    }
    void closing()
    {
        QFETCH(bool, escape);
        PopupWorld world(Popup::invitePage);
        // Keyboard focus needs an active window; the Escape row depends on it.
        QVERIFY(QTest::qWaitForWindowActive(&world.window));
        auto* page = world.open(new InvitePage(&world.window, world.model.get(), inviteAnswer(4, 1)));
        QCOMPARE(page->findChild<QAbstractButton*>(u"close"_s)->accessibleName(), u"关闭"_s);
        if (escape) {
            // Waits until the focus lies inside the page, so that Escape is pressed with the popup
            // holding the focus and not the window behind it.
            QTRY_VERIFY(test_window::inside(page, world.window.focusWidget()));
            test_window::type(&world.window, Qt::Key_Escape);
        } else {
            click(page, u"close"_s);
        }
        QVERIFY(!world.shown(Popup::invitePage));
    }

    // The views show different texts, so each is measured in a row of its own.
    void textsRead_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("my code") << u"1"_s;
        QTest::newRow("enter a code") << u"2"_s;
    }
    void textsRead()
    {
        QFETCH(QString, view);
        PopupWorld world(Popup::invitePage);
        auto* page = world.open(new InvitePage(&world.window, world.model.get(), inviteAnswer(4, 3)));
        // Set directly, so this test does not depend on the buttons that switch views.
        page->setView(view);
        const WeakestText weakest = weakestText(page);
        // Only the lowest contrast is compared, which covers the other measured texts too. The
        // message names the failing text and its value.
        QVERIFY2(weakest.contrast >= 4.5, qPrintable(weakest.text + u" "_s + QString::number(weakest.contrast)));
    }
};

HALVANE_TEST(InviteTest);
#include "tst_invite.moc"
