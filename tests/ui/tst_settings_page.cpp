/*
 * Tests the settings page by itself, with a stub HTTP server that gives prepared answers and
 * counts the requests per path. A test prepares the answers, acts on the page by text and mouse,
 * and compares the server's counts, the toasts and the visible widgets. Answers and stored
 * preferences have to be in place before the page or the click that needs them, because building a
 * page already starts a fetch of the user record. Slots ending in `_data` supply the rows for the
 * test of the same name, and each row gets a world of its own, so counts don't carry over.
 */
#include "test_registry.h"

#include "settings_world.h"

#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/settings/about_block.h"
#include "ui/settings/set_page.h"
#include "ui/widgets/bing_wechat_dialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The same constants name the path when an answer is prepared and when its requests are counted,
// so the two can't drift apart.
const QString renamePath = apiPath(u"rename"_s);
const QString userInfoPath = apiPath(u"getuserinfo"_s);
const QString qrPath = apiPath(u"getwxqrcode"_s);

// An undefined value removes the field while null is stored as null, so the server can send a
// record without `wx_openid`, with a null one, or with a text. The page has to tell these cases
// apart.
QJsonObject userAnswer(const QJsonValue& openid)
{
    QJsonObject record = settings_world::frameRecord();
    if (openid.isUndefined())
        record.remove(u"wx_openid"_s);
    else
        record.insert(u"wx_openid"_s, openid);
    return stub_api::ok(record);
}

// The settings page beside the left column's place, as the frame shows it.
struct PageWorld : SettingsWorld {
    // The default is an empty text, not a missing field, so a world built without an argument has
    // an account that can be bound. The answer is set before the page exists because the page
    // fetches the record on its own.
    explicit PageWorld(const QJsonValue& openid = QString())
    {
        server.answerJson(userInfoPath, {userAnswer(openid)});
        page = new SetPage(&window, model.get());
        // Starts at x = 276 and ends at 276 + 924 = 1200, which leaves the 276 pixels on the left
        // to the column.
        page->setGeometry(276, 0, 924, 700);
        page->show();
    }

    // Returns null if the page has no button of that name. The callers use the result directly, so
    // a renamed button shows up as a crash here and not as a failed comparison.
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(QLatin1String(name)); }
    QWidget* bindingRow() const { return page->findChild<QWidget*>(u"bindingRow"_s); }
    // Inserting over the selection replaces the whole text. With an empty text it just deletes the
    // selection, which is how the "emptied" row clears the field.
    void type(const QString& text) const
    {
        page->nameField()->selectAll();
        page->nameField()->insert(text);
    }
    void save() const { QTest::mouseClick(button("saveName"), Qt::LeftButton); }

    // Owned by the window as its Qt parent. A test may still delete it earlier, since a widget
    // takes itself out of its parent's children.
    SetPage* page = nullptr;
};

// Takes the addresses the system browser is asked to open.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    BrowserStandIn()
    {
        // `file` is registered along with the web schemes so that a local address wrongly handed
        // on would be recorded, instead of reaching the desktop unnoticed. Qt finds the receiver
        // by the text "open", so the slot below must keep that name and take a `QUrl`.
        for (const QString& scheme : {u"http"_s, u"https"_s, u"file"_s})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~BrowserStandIn() override
    {
        // The handlers are global to the process and Qt would go on calling this object, so they
        // are removed before it dies.
        for (const QString& scheme : {u"http"_s, u"https"_s, u"file"_s})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Kept in the order of the calls, which `protocolLinks` compares as well.
    QStringList opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened << url.toString(); }
};

} // namespace

class SetPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The typed name is trimmed; it is sent only with 1 to 15 UTF-16 code
    // units (an emoji counts two), else the error toast says why.
    void renameLimits_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty value means that no request may be sent; the test takes its other branch on
        // that.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("toast");
        const QString fifteen = u"一二三四五六七八九十一二三四五"_s;
        const QString smile = u"😀"_s;
        QTest::newRow("15 units") << fifteen << fifteen << u"操作成功"_s;
        QTest::newRow("16 units") << fifteen + u"六"_s << QString() << u"用户名长度不能超过15字符"_s;
        QTest::newRow("7 emoji and a letter: 15 units")
            << smile.repeated(7) + u"a"_s << smile.repeated(7) + u"a"_s << u"操作成功"_s;
        QTest::newRow("8 emoji: 16 units") << smile.repeated(8) << QString() << u"用户名长度不能超过15字符"_s;
        QTest::newRow("spaces around") << u"  新名字  "_s << u"新名字"_s << u"操作成功"_s;
        // 1 + 15 + 2 = 18 units as typed, but 15 after trimming: the limit has to be applied to
        // the trimmed text, or this row would be refused.
        QTest::newRow("15 units inside spaces") << u" "_s + fifteen + u"  "_s << fifteen << u"操作成功"_s;
        // Trims to nothing, which differs from the saved name. The save row therefore shows, and
        // it is the click that reports the empty name.
        QTest::newRow("spaces only") << u"   "_s << QString() << u"用户名长度不能为空"_s;
        QTest::newRow("emptied") << QString() << QString() << u"用户名长度不能为空"_s;
    }
    void renameLimits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, toast);
        PageWorld world;
        world.server.answerJson(renamePath, {stub_api::ok()});
        world.type(typed);
        QVERIFY(world.button("saveName")->isVisible());
        world.save();
        // The whole list is compared, so a second toast beside the expected one fails too.
        QTRY_COMPARE(world.toasts(), QStringList{toast});
        if (sent.isEmpty()) {
            // Nothing signals a request that isn't made. The pause gives a wrongly sent one time
            // to arrive, without which the count of 0 would hold trivially.
            QTest::qWait(100);
            QCOMPARE(world.server.count(renamePath), 0);
            QVERIFY(world.button("saveName")->isVisible());
            return;
        }
        QTRY_COMPARE(world.server.count(renamePath), 1);
        QCOMPARE(world.server.jsonSentTo(renamePath).first().value(u"new_name"_s).toString(), sent);
        QTRY_VERIFY(!world.button("saveName")->isVisible());
        // The draft must take over the trimmed name, since later edits are measured against it to
        // decide whether the save row shows.
        QCOMPARE(world.page->draft().saved(), sent);
    }

    // The save row is there only while the trimmed text differs from the
    // saved name; "取消" puts the saved name back and sends nothing.
    void saveRowFollowsTheEdit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the same name") << u"云端旅人"_s << false;
        QTest::newRow("the same name inside spaces") << u"  云端旅人 "_s << false;
        QTest::newRow("another name") << u"云端旅人2"_s << true;
    }
    void saveRowFollowsTheEdit()
    {
        QFETCH(QString, typed);
        QFETCH(bool, shown);
        PageWorld world;
        // Checked without a wait: the name has to be in the field as soon as the page is built,
        // before the answer to its own fetch can arrive.
        QCOMPARE(world.page->nameField()->text(), u"云端旅人"_s);
        QVERIFY(!world.button("saveName")->isVisible());
        world.type(typed);
        QCOMPARE(world.button("saveName")->isVisible(), shown);
        QCOMPARE(world.button("cancelName")->isVisible(), shown);
        // The first two rows end here, as there is no visible cancel button to click.
        if (!shown)
            return;
        QTest::mouseClick(world.button("cancelName"), Qt::LeftButton);
        QCOMPARE(world.page->nameField()->text(), u"云端旅人"_s);
        QVERIFY(!world.button("saveName")->isVisible());
        // Again a pause before counting to 0, so that a request started by the cancel would have
        // reached the server.
        QTest::qWait(50);
        QCOMPARE(world.server.count(renamePath), 0);
    }

    // "操作成功" whatever the service answers; a second tap while the
    // request runs sends nothing more.
    void renameSendsOnce_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("accepted") << stub_api::ok();
        QTest::newRow("refused") << stub_api::refusal(3584400, u"名字不合规"_s);
    }
    void renameSendsOnce()
    {
        QFETCH(QJsonObject, answer);
        PageWorld world;
        world.server.answerJson(renamePath, {answer});
        // Holds the answer back for 300 ms so that the second `save` falls into the running
        // request. With an immediate answer the test might see two separate renames.
        world.server.delay(renamePath, 300);
        world.type(u"新名字"_s);
        world.save();
        world.save();
        QTRY_VERIFY(world.toasts().contains(u"操作成功"_s));
        QTRY_VERIFY(!world.button("saveName")->isVisible());
        QCOMPARE(world.server.count(renamePath), 1);
        // Both taps are covered: the second one may add neither a request nor a toast.
        QCOMPARE(world.toasts().count(u"操作成功"_s), 1);
    }

    // The binding entry follows the page's own fetch of the record: only a
    // wx_openid of exactly "" offers it.
    void bindingEntry_data()
    {
        QTest::addColumn<QJsonValue>("openid");
        QTest::addColumn<bool>("offered");
        QTest::newRow("empty text") << QJsonValue(QString()) << true;
        // Passed on to `userAnswer`, which drops the field from the record altogether.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("bound") << QJsonValue(u"wx-10001"_s) << false;
    }
    void bindingEntry()
    {
        QFETCH(QJsonValue, openid);
        QFETCH(bool, offered);
        PageWorld world(openid);
        // Nothing is offered before the page's own record has come.
        QVERIFY(!world.bindingRow()->isVisible());
        QTRY_COMPARE(world.server.count(userInfoPath), 1);
        // The count above shows just that the request arrived. Waiting for the uid makes sure the
        // answer has been applied, which matters for the rows without an entry, because hidden is
        // also the state before the record comes.
        QTRY_COMPARE(world.page->userRecord().value(u"uid"_s).toInt(), 10001);
        QCOMPARE(world.bindingRow()->isVisible(), offered);
    }

    // An error answer to the page's fetch is no record: no entry.
    void bindingEntryAfterAFailedFetch()
    {
        PageWorld world;
        world.server.answerJson(userInfoPath, {stub_api::refusal(3584400)});
        // A second page over the same model, as the first was already built with a good answer
        // prepared. The world's page fetches once and this one once, hence the count of 2 below.
        auto* page = new SetPage(&world.window, world.model.get());
        page->show();
        QTRY_COMPARE(world.server.count(userInfoPath), 2);
        // A refusal changes nothing on the page that could be waited for, so the test allows some
        // time for it to be handled before looking at the record.
        QTest::qWait(100);
        QVERIFY(page->userRecord().isEmpty());
        QVERIFY(!page->findChild<QWidget*>(u"bindingRow"_s)->isVisible());
    }

    // Two quick taps fetch one binding code and show one dialog, without
    // polling. A record from the root that is still unbound leaves it open;
    // the bound one closes it with "绑定微信成功" and the entry goes.
    void bindingFromSettings()
    {
        PageWorld world;
        world.server.answerJson(qrPath, {stub_api::ok({{u"qrcode_buff"_s, u"data:image/png;base64,iVBORw0KGgo="_s}})});
        // Keeps the request for the code open for 300 ms, so that the second tap meets a page that
        // is still busy and not one that already shows its dialog.
        world.server.delay(qrPath, 300);
        QTRY_VERIFY(world.bindingRow()->isVisible());
        QTest::mouseClick(world.button("bindWechat"), Qt::LeftButton);
        QVERIFY(world.page->bindingBusy());
        QTest::mouseClick(world.button("bindWechat"), Qt::LeftButton);
        QTRY_VERIFY(world.page->bindDialog() != nullptr);
        // Time for a second request or a second dialog to turn up before both are counted.
        QTest::qWait(100);
        QCOMPARE(world.server.count(qrPath), 1);
        QCOMPARE(world.window.findChildren<BingWechatDialog*>().size(), 1);
        QVERIFY(!world.page->bindDialog()->isPolling());
        // The base for the last check: what the page has fetched up to here doesn't count against
        // the dialog.
        const int userFetches = world.server.count(userInfoPath);

        QJsonObject record = settings_world::frameRecord();
        record.insert(u"use_time"_s, 60);
        world.model->setUserRecordFromRoot(record);
        // The first half guards the second from a null pointer. A dialog that is still there but
        // already closing would count as a failure, too.
        QVERIFY(world.page->bindDialog() && !world.page->bindDialog()->isClosing());

        record.insert(u"wx_openid"_s, u"wx-new"_s);
        // The record is handed to the model directly, so the dialog closes because of what the
        // root passes on and no further answer from the server is needed.
        world.model->setUserRecordFromRoot(record);
        QTRY_VERIFY(!world.page->bindDialog());
        QCOMPARE(world.toasts(), QStringList{u"绑定微信成功"_s});
        QVERIFY(!world.bindingRow()->isVisible());
        QCOMPARE(world.page->userRecord().value(u"wx_openid"_s).toString(), u"wx-new"_s);
        // The dialog does not poll: no fetch of its own.
        QCOMPARE(world.server.count(userInfoPath), userFetches);
    }

    // Leaving the page takes its binding dialog along.
    void leavingClosesTheBindingDialog()
    {
        PageWorld world;
        world.server.answerJson(qrPath, {stub_api::ok({{u"qrcode_buff"_s, u"data:image/png;base64,"_s}})});
        QTRY_VERIFY(world.bindingRow()->isVisible());
        QTest::mouseClick(world.button("bindWechat"), Qt::LeftButton);
        QTRY_VERIFY(world.page->bindDialog() != nullptr);
        // A guarded pointer, because the page can't be asked for its dialog once it is gone. It
        // turns null when the dialog is destroyed, and the window still exists then, so the
        // window's own end can't be the cause.
        const QPointer<BingWechatDialog> dialog = world.page->bindDialog();
        // Leaves `world.page` dangling, so the world's helpers that go through it must not be used
        // after this line.
        delete world.page;
        QTRY_VERIFY(!dialog);
    }

    // A link shows only for an address that is set; a tap opens that web
    // address, and an address of another kind is not handed on.
    void protocolLinks_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("privacy");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("none") << QString() << QString() << QStringList{};
        QTest::newRow("user agreement only")
            << u"https://example.invalid/u"_s << QString() << QStringList{u"https://example.invalid/u"_s};
        QTest::newRow("privacy policy only")
            << QString() << u"https://example.invalid/p"_s << QStringList{u"https://example.invalid/p"_s};
        QTest::newRow("both") << u"https://example.invalid/u"_s << u"http://example.invalid/p"_s
                              << QStringList{u"https://example.invalid/u"_s, u"http://example.invalid/p"_s};
        // The link itself is shown here, since its visibility depends on the address being
        // non-empty. The tap is what must lead to nothing.
        QTest::newRow("a local file") << u"file:///etc/passwd"_s << QString() << QStringList{};
    }
    void protocolLinks()
    {
        QFETCH(QString, user);
        QFETCH(QString, privacy);
        QFETCH(QStringList, opened);
        // The bare world and not `PageWorld`, whose constructor would build the page before the
        // two addresses are stored.
        SettingsWorld base;
        saveDataFromCache(PrefKey::uprotocol, user);
        saveDataFromCache(PrefKey::pprotocol, privacy);
        BrowserStandIn browser;
        auto* page = new SetPage(&base.window, base.model.get());
        page->show();
        AboutBlock* about = page->aboutBlock();
        QCOMPARE(about->userLink()->isVisible(), !user.isEmpty());
        QCOMPARE(about->privacyLink()->isVisible(), !privacy.isEmpty());
        // User agreement first, then privacy policy: the "both" row lists its addresses in this
        // order.
        for (QPushButton* link : {about->userLink(), about->privacyLink()}) {
            if (link->isVisible())
                QTest::mouseClick(link, Qt::LeftButton);
        }
        QCOMPARE(browser.opened, opened);
    }

    // The version from the application, and "退出登录" asks the frame,
    // which asks for confirmation.
    void versionAndLogout()
    {
        const QString before = QCoreApplication::applicationVersion();
        // Set just for the construction of the page and restored straight after, so the label must
        // have read the version while the page was built, and later tests find the old value.
        QCoreApplication::setApplicationVersion(u"2.7.1"_s);
        PageWorld world;
        QCoreApplication::setApplicationVersion(before);
        QCOMPARE(world.page->aboutBlock()->versionLabel()->text(), u"版本：2.7.1"_s);
        // Attached before the click, as a spy records only what is emitted after its creation.
        QSignalSpy logout(world.model.get(), &HomeModel::logoutRequested);
        QTest::mouseClick(world.button("setLogout"), Qt::LeftButton);
        QCOMPARE(logout.count(), 1);
    }
};

HALVANE_TEST(SetPageTest);
#include "tst_settings_page.moc"
