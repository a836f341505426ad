/*
 * Checks the main frame's model from start to logout: configuration, user events, pushes, coin
 * changes, the logout dialog, and the texts chosen for gifts and for ending the service. Tests
 * that need a real login run the root controller against a simulated service; those that need
 * exact answers use a stub HTTP server. In both, callbacks record what the frame asks of its
 * owner, and the tests read these records, the log, the preference store and the requests
 * received. Network results are waited for, while bus events are checked right after publishing.
 * The process-wide singletons are shared and get reset between tests.
 */
#include "test_registry.h"

#include "api_answers.h"
#include "root_world.h"
#include "stub_http_server.h"
#include "throttle_wait.h"

#include "core/codes/fm_code.h"
#include "core/flow/end_service_texts.h"
#include "core/login/new_user_gift.h"
#include "core/state/event_bus.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/push/push_event.h"
#include "ui/frame/home.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/home/user_event_sender.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the root was asked, as "name=argument".
QString recorded(MethodName name, const QJsonValue& argument)
{
    // Going through a variant makes the number 1 and the text "1" record alike, as "showSignIn=1".
    // An object argument leaves nothing after the equals sign.
    return QString(MethodNames::text(name)) + QLatin1Char('=') + argument.toVariant().toString();
}

// A logged-in client world: the root controller did the login, so requests
// carry a real token; the frame's model is built on top.
struct LoggedIn {
    // Declared before the root so that it is destroyed after it: the controller comes from this
    // world and must not outlive it.
    RootWorld world;
    std::unique_ptr<RootController> root;
    // Stays 0 until logIn() has scanned the phone.
    qint64 uid = 0;
    QStringList toMethods;
    int kicks = 0;

    // Check loggedIn() afterwards: the waits here give up quietly.
    void logIn(const QString& phone)
    {
        // Without a usable world the root stays null, and loggedIn() is what tells the caller.
        if (!world.ready)
            return;
        root = world.makeController();
        root->start();
        // The scan has to wait for the QR code that follows start(). On a timeout the macro
        // returns from this helper only, and the calling test goes on, hence the check it has to
        // make itself.
        QTRY_VERIFY_WITH_TIMEOUT(!GlobalNotify::instance().wxQrcode().isEmpty(), 5000);
        uid = world.scan(phone);
        QTRY_VERIFY_WITH_TIMEOUT(loggedIn(), 5000);
    }

    // Builds a frame on any record, which need not be the logged-in user's. The callbacks hold
    // `this`, so the LoggedIn must stay where it is and outlive the frame. A test that leads to
    // handleLogout needs logIn() first, because the root is null before it.
    std::unique_ptr<HomeModel> model(const QJsonObject& record)
    {
        HomeCallbacks callbacks;
        callbacks.handleLogout = [this](LogoutType type) { root->handleLogout(type); };
        callbacks.showKickNoticeDialog = [this] { ++kicks; };
        callbacks.toMethod = [this](MethodName name, const QJsonValue& argument) {
            toMethods << recorded(name, argument);
        };
        callbacks.killFlow = [this](const QString& reason) { world.kills << reason; };
        auto frame = std::make_unique<HomeModel>(callbacks, record);
        // Short gap between attempts, so that an event refused twice still gets through well
        // inside the 5000 ms its test waits.
        frame->userEvents()->setRetryMs(100);
        return frame;
    }
};

// A frame's model on a stub server, with what it asks of the root recorded.
struct StubbedFrame {
    QStringList toMethods;
    QStringList kills;
    // Logout types as plain numbers, in the order they were asked for.
    QList<int> logouts;

    // The callbacks write into this object through `this`, so it has to be declared before the
    // frame that uses them. showKickNoticeDialog keeps its default; kicks are counted by LoggedIn
    // instead.
    HomeCallbacks callbacks()
    {
        HomeCallbacks out;
        out.handleLogout = [this](LogoutType type) { logouts << int(type); };
        out.toMethod = [this](MethodName name, const QJsonValue& argument) { toMethods << recorded(name, argument); };
        out.killFlow = [this](const QString& reason) { kills << reason; };
        return out;
    }
};

// Builds the raw text of a push. The message is JSON carried as a string inside JSON, so its
// quotes need a backslash of their own: push(2) gives
// {"header":{"cmdid":100001},"message":"{\"type\":2}"}.
QString push(int type)
{
    const QString message = QStringLiteral("{\\\"type\\\":%1}").arg(type);
    return QStringLiteral("{\"header\":{\"cmdid\":100001},\"message\":\"%1\"}").arg(message);
}

} // namespace

class HomeModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this after each test function and each data row, failed ones included. The
    // function's locals are gone by then, so no frame is left using the singletons when they are
    // reset.
    void cleanup()
    {
        // No push channel of this test keeps reconnecting into the next one.
        SharedSingletons::reset();
    }

    // Start: user configuration, banners and the record arrive; the title bar
    // hears the check-in switch.
    void startLoadsPerLoginData()
    {
        LoggedIn client;
        client.logIn(QStringLiteral("13700000001"));
        QVERIFY(loggedIn());
        auto frame = client.model(client.root->userRecord());
        frame->start();
        QTRY_VERIFY(!frame->bannerList().isEmpty());
        // Either value of the switch will do. Joining the list allows a search for part of an
        // entry, as contains() on the list itself matches whole entries only.
        QTRY_VERIFY(client.toMethods.join(QLatin1Char(',')).contains(QStringLiteral("showSignIn=")));
        // The root's record already names the user: the frame's own fetch is seen by the phone it stores.
        QTRY_COMPARE(frame->userRecord().value(QStringLiteral("uid")).toInteger(), client.uid);
        QTRY_COMPARE(PreferenceStore::instance().text(PrefKey::userphone), QStringLiteral("13700000001"));
    }

    // A failing user configuration falls back to the client configuration.
    void userConfigFailureFallsBack()
    {
        LoggedIn client;
        client.logIn(QStringLiteral("13700000002"));
        QVERIFY(loggedIn());
        // Has to be in place before start(), which sends the request. The login is already done
        // and is not touched by it.
        client.world.sim.admin(QStringLiteral("fault"),
                               {{QStringLiteral("path"), QStringLiteral("userconfig")},
                                {QStringLiteral("kind"), QStringLiteral("status")},
                                {QStringLiteral("status"), 500}});
        auto frame = client.model(client.root->userRecord());
        frame->start();
        QTRY_VERIFY(client.toMethods.contains(QStringLiteral("showSignIn=1")));
        // Read without another wait: the shop switch and its stored copy must be settled by the
        // time the title bar hears about the check-in.
        QVERIFY(frame->showShop());
        QCOMPARE(PreferenceStore::instance().text(PrefKey::show_shop), QStringLiteral("1"));
    }

    // A refused user event is retried until the server takes it.
    void usereventRetriedUntilAccepted()
    {
        LoggedIn client;
        client.logIn(QStringLiteral("13700000003"));
        QVERIFY(loggedIn());
        // The first two attempts are answered with code 4001 and the third is accepted.
        client.world.sim.admin(QStringLiteral("fault"),
                               {{QStringLiteral("path"), QStringLiteral("userevent")},
                                {QStringLiteral("kind"), QStringLiteral("code")},
                                {QStringLiteral("code"), 4001},
                                {QStringLiteral("count"), 2}});
        auto frame = client.model(client.root->userRecord());
        frame->userEvents()->usereventFn(FMCODE::firstFrame);
        QTRY_VERIFY_WITH_TIMEOUT(client.world.logText().contains(QStringLiteral("userevent success 10002")), 5000);
        // Counted only after the success line, when no further attempt is due: two refusals, two
        // error lines.
        QCOMPARE(client.world.logText().count(QStringLiteral("userevent err ")), 2);
    }

    // No stored user id: no user event at all.
    void usereventNeedsALogin()
    {
        // A world without a controller: nobody logs in, so no user id gets stored.
        RootWorld world;
        QVERIFY(world.ready);
        HomeModel frame(HomeCallbacks{}, QJsonObject{});
        frame.userEvents()->usereventFn(FMCODE::quitApp);
        // An absence gives no signal to wait for, so a fixed pause gives a request the time to
        // show up in the log.
        QTest::qWait(200);
        QVERIFY(!world.logText().contains(QStringLiteral("userevent")));
    }

    // Sends pushes over the bus and checks the effect of each at once, without waiting. Type 1
    // kills the flow and type 2 shows the kick notice. The later ones must change neither count,
    // which is why both are compared again at the end.
    void pushedMessages()
    {
        LoggedIn client;
        auto frame = client.model(QJsonObject{{QStringLiteral("uid"), 1}, {QStringLiteral("res_state"), 2}});
        frame->start();
        // Subscribers of "WsMsg" get a decoded PushEvent, not the raw text.
        EventBus::instance().publish(QStringLiteral("WsMsg"), QVariant::fromValue(PushEvent::decode(push(1))));
        QCOMPARE(client.world.kills.size(), 1);
        QVERIFY(client.world.kills.first().startsWith(QStringLiteral("WEBSOCKET SHUTDOWN Kill FM ==>: ")));
        EventBus::instance().publish(QStringLiteral("WsMsg"), QVariant::fromValue(PushEvent::decode(push(2))));
        QCOMPARE(client.kicks, 1);
        // A type with no action here: both counts must stay at 1.
        EventBus::instance().publish(QStringLiteral("WsMsg"), QVariant::fromValue(PushEvent::decode(push(7))));
        // The envelope is valid and only the inner message is not JSON. It must end in a log line
        // and leave the frame as it was.
        EventBus::instance().publish(QStringLiteral("WsMsg"),
                                     QVariant::fromValue(PushEvent::decode(
                                         QStringLiteral("{\"header\":{\"cmdid\":100001},\"message\":\"not json\"}"))));
        // The text of a kick under another event name: a second kick here would mean the frame
        // listens to more than "WsMsg".
        EventBus::instance().publish(QStringLiteral("tap"), push(2));
        QCOMPARE(client.kicks, 1);
        QCOMPARE(client.world.kills.size(), 1);
        QVERIFY(client.world.logText().contains(QStringLiteral("onWsMsg err ")));
    }

    // A rise of coins closes the popups with the toast, unless the check-in is open.
    void paymentNoticedUnlessCheckinOpen()
    {
        LoggedIn client;
        const QJsonObject before{
            {QStringLiteral("uid"), 5}, {QStringLiteral("coin"), 10}, {QStringLiteral("duration"), 0}};
        // Only the coins differ, from 10 to 70, so nothing else in the record can set off the
        // notice.
        QJsonObject after = before;
        after.insert(QStringLiteral("coin"), 70);
        auto frame = client.model(before);
        frame->navigation()->toRechargeFn(QJsonObject{{QStringLiteral("id"), 1}});
        // Opened over the payment popup to show that the rise closes other popups along with it.
        frame->toMethod(MethodName::openIdentity, QJsonValue());
        frame->setUserRecordFromRoot(after);
        QVERIFY(!frame->navigation()->isShown(Popup::pay));
        QVERIFY(!frame->navigation()->isShown(Popup::identity));

        // The check-in has to be opened first, because the popup stack refuses it while a payment
        // popup is shown. The same rise from 10 to 70 must then leave both open.
        auto checkin = client.model(before);
        checkin->navigation()->toShowSignIn();
        checkin->navigation()->toRechargeFn(QJsonObject{{QStringLiteral("id"), 1}});
        checkin->setUserRecordFromRoot(after);
        QVERIFY(checkin->navigation()->isShown(Popup::pay));
        QVERIFY(checkin->navigation()->isShown(Popup::signin));
    }

    // The payment check's defaults land in the record the frame keeps, as
    // they do in the one it replaces.
    void paymentCheckDefaultsStayInKeptRecord()
    {
        HomeModel frame(HomeCallbacks{}, QJsonObject{{QStringLiteral("uid"), 5}, {QStringLiteral("coin"), 10}});
        frame.setUserRecordFromRoot(QJsonObject{{QStringLiteral("uid"), 5}, {QStringLiteral("coin"), 10}});
        // The whole record is compared, so an unexpected extra field fails as well. The
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(
            frame.userRecord(),
            (QJsonObject{{QStringLiteral("uid"), 5}, {QStringLiteral("coin"), 10}, {QStringLiteral("duration"), 0}}));
    }

    // The streaming client's window closed: user event 10004 goes out only
    // while the machine is in use. A first frame after it is always sent; once
    // its answer is in, the close had its chance to be sent too.
    void closeAppOnlyInUse_data()
    {
        // The res_state of the record the frame starts with, and whether closing the window may
        // then send 10004. Only state 2 may.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("sent");
        QTest::newRow("in use") << 2 << true;
        QTest::newRow("queued") << 4 << false;
        QTest::newRow("assigned") << 6 << false;
        QTest::newRow("free") << 0 << false;
    }
    void closeAppOnlyInUse()
    {
        QFETCH(int, state);
        QFETCH(bool, sent);
        LoggedIn client;
        client.logIn(QStringLiteral("13700000004"));
        QVERIFY(loggedIn());
        // Takes the real user id, so the events belong to the login, but sets the state itself, as
        // the row needs it.
        auto frame = client.model(
            QJsonObject{{QStringLiteral("uid"), client.uid}, {QStringLiteral("res_state"), state}});
        frame->start();
        // Published right after start() with no wait between, so the state is still the one given
        // above and not one from the frame's own fetch.
        EventBus::instance().publish(QStringLiteral("FMMsg"), FMCODE::closeApp);
        EventBus::instance().publish(QStringLiteral("FMMsg"), FMCODE::firstFrame);
        QTRY_VERIFY_WITH_TIMEOUT(client.world.logText().contains(QStringLiteral("userevent success 10002")), 10000);
        // The two requests may finish in either order, so the answer to 10002 does not prove that
        // 10004 is through. When none is expected, the pause gives a stray one time to arrive.
        if (sent)
            QTRY_VERIFY_WITH_TIMEOUT(client.world.logText().contains(QStringLiteral("userevent success 10004")), 10000);
        else
            QTest::qWait(300);
        QStringList events;
        // Asks the simulated service what it received, which also shows a request that left no
        // success line in the log.
        const QJsonArray requests = client.world.sim.adminGet(QStringLiteral("requests?path=userevent"))
                                        .value(QStringLiteral("requests"))
                                        .toArray();
        for (const QJsonValue& request : requests)
            events << QString::number(
                request.toObject().value(QStringLiteral("body")).toObject().value(QStringLiteral("event")).toInt());
        // Arrival order is not fixed. The codes all have five digits, so sorting them as text puts
        // 10002 before 10004.
        events.sort();
        const QStringList expected = sent ? QStringList{QStringLiteral("10002"), QStringLiteral("10004")}
                                          : QStringList{QStringLiteral("10002")};
        QCOMPARE(events, expected);
        QCOMPARE(client.world.logText().contains(QStringLiteral("fm leave userevent code=10004")), sent);
    }

    void userConfigTexts_data()
    {
        // The first two columns are the configurations as the server sends them, the next three
        // are the stored or reported results, and the last says whether the error path was taken.
        QTest::addColumn<QJsonValue>("userConfig");
        QTest::addColumn<QJsonValue>("streamConfig");
        QTest::addColumn<QString>("showShop");
        QTest::addColumn<QString>("showSignIn");
        QTest::addColumn<QString>("netType");
        QTest::addColumn<bool>("fallsBack");
        // Wraps the text as a JSON string: the service sends each configuration as JSON inside a
        // string, not as a nested object.
        const auto text = [](const char* value) { return QJsonValue(QString::fromUtf8(value)); };
        // The client configuration says show_shop "0", show_checkin "0", net_type 1.
        QTest::newRow("objects") << text("{\"show_shop\":\"1\",\"show_checkin\":\"1\"}") << text("{\"net_type\":\"3\"}")
                                 << "1"
                                 << "1"
                                 << "3" << false;
        // Empty texts and nulls count as nothing configured, not as an error: the client's "0"
        // holds for the check-in and no error is logged.
        QTest::newRow("empty texts") << text("") << text("") << "0"
                                     << "0"
                                     << "1" << false;
        QTest::newRow("null values") << QJsonValue() << QJsonValue() << "0"
                                     << "0"
                                     << "1" << false;
        QTest::newRow("user config not JSON") << text("{show_shop") << text("") << "0"
                                              << "1"
                                              << "1" << true;
        // Valid JSON but not an object, so it is treated like unreadable text.
        QTest::newRow("user config a list") << text("[1]") << text("") << "0"
                                            << "1"
                                            << "1" << true;
        // One bad text is enough. The user configuration is the same empty text as in the row
        // "empty texts", yet the check-in switches from "0" to "1".
        QTest::newRow("stream config not JSON") << text("") << text("net_type=3") << "0"
                                                << "1"
                                                << "1" << true;
    }

    // A configuration text that is not a JSON object takes the error path:
    // the store follows the client configuration and the check-in switch is on.
    void userConfigTexts()
    {
        QFETCH(QJsonValue, userConfig);
        QFETCH(QJsonValue, streamConfig);
        QFETCH(QString, showShop);
        QFETCH(QString, showSignIn);
        QFETCH(QString, netType);
        QFETCH(bool, fallsBack);
        StubHttpServer server;
        server.answerJson(apiPath(QStringLiteral("userconfig")),
                          {stub_api::ok(QJsonObject{{QStringLiteral("user_config"), userConfig},
                                                    {QStringLiteral("stream_config"), streamConfig}})});
        // The second argument is the client configuration. Both switches are "0" in it, so a "1"
        // in a result comes from the server's texts or from the error path.
        StubWorld world(server.url(),
                        QJsonObject{{QStringLiteral("show_shop"), QStringLiteral("0")},
                                    {QStringLiteral("show_checkin"), QStringLiteral("0")}});
        StubbedFrame root;
        HomeModel frame(root.callbacks(), QJsonObject{});
        frame.start();
        // Waits until the switch was reported exactly once. The report marks the end of the
        // configuration step, so the checks below need no wait of their own.
        QTRY_COMPARE(root.toMethods.filter(QStringLiteral("showSignIn=")).size(), 1);
        QCOMPARE(root.toMethods.filter(QStringLiteral("showSignIn=")),
                 QStringList{QStringLiteral("showSignIn=") + showSignIn});
        QCOMPARE(frame.showShop(), showShop == QStringLiteral("1"));
        QCOMPARE(PreferenceStore::instance().text(PrefKey::show_shop), showShop);
        QCOMPARE(PreferenceStore::instance().text(PrefKey::net_type), netType);
        // The log line tells a fallback from a configuration that merely leaves the client's
        // values in place, since shop and net type come out the same in both.
        QCOMPARE(world.logText().contains(QStringLiteral("setUserConfig err ")), fallsBack);
    }

    // Neither replacement holds a res_state or a zone_id. A logout that read the record at the
    // click instead of at the opening would find no machine to release.
    void logoutUsesTheStateItWasOpenedFor_data()
    {
        QTest::addColumn<QJsonObject>("replacement");
        QTest::newRow("an error answer") << QJsonObject{{QStringLiteral("code"), 5000},
                                                        {QStringLiteral("msg"), QStringLiteral("服务繁忙")},
                                                        {QStringLiteral("request_id"), QStringLiteral("r")}};
        QTest::newRow("a record without a resource")
            << QJsonObject{{QStringLiteral("uid"), 7}, {QStringLiteral("coin"), 50}};
    }

    // The dialog asked about ending an in-use machine: "确定" ends that one,
    // even if the record changed while the dialog was open.
    void logoutUsesTheStateItWasOpenedFor()
    {
        QFETCH(QJsonObject, replacement);
        StubHttpServer server;
        server.answerJson(apiPath(QStringLiteral("releaseresource")),
                          {stub_api::ok(QJsonObject{{QStringLiteral("res_state"), 0}})});
        StubWorld world(server.url());
        StubbedFrame root;
        // A real, shown window, since the test clicks the dialog's button. It is declared after
        // the root, so the root is still there when the window and the frame in it are torn down.
        QWidget window;
        window.resize(1200, 700);
        window.show();
        auto* home = new Home(&window, root.callbacks(),
                              QJsonObject{{QStringLiteral("uid"), 7},
                                          {QStringLiteral("res_state"), 2},
                                          {QStringLiteral("zone_id"), 101},
                                          {QStringLiteral("coin"), 50}});
        home->logoutFn();
        PopWindowDialog* dialog = home->openDialog();
        QVERIFY(dialog);
        // The wording for state 2, the same as in the row "logout in use" of endServiceTexts_data.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("body"))->text(),
                 QStringLiteral("退出登录后将断开服务连接并停止计费"));
        // The record changes under the open dialog, which must keep the state and zone it was
        // opened with.
        home->setUserRecord(replacement);
        QVERIFY(waitForThrottle());
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("confirm")), Qt::LeftButton);
        // The logout is waited for and the rest is read at once: the kill and the release must
        // both have happened by the time the root is told.
        QTRY_COMPARE(root.logouts, QList<int>{1});
        QCOMPARE(root.kills, QStringList{QStringLiteral("kill Fennimar.exe: setPage")});
        QCOMPARE(server.count(apiPath(QStringLiteral("releaseresource"))), 1);
        // Zone 101 occurs only in the record the frame was built with, so the request proves which
        // state was used.
        QCOMPARE(server.jsonSentTo(apiPath(QStringLiteral("releaseresource")))
                     .first()
                     .value(QStringLiteral("zone_id"))
                     .toInt(),
                 101);
        QVERIFY(world.logText().contains(QStringLiteral("user logout cur res_state=2")));
    }

    // The frame's own fetch answering with an error keeps the machine it knew.
    void ownFetchErrorKeepsTheHeldMachine()
    {
        StubHttpServer server;
        // The login ended elsewhere: the answer is the service's refusal.
        server.answerJson(apiPath(QStringLiteral("getuserinfo")), {stub_api::refusal(3584909)});
        StubWorld world(server.url());
        StubbedFrame root;
        // A queued machine in zone 102, which the error answer says nothing about.
        HomeModel frame(root.callbacks(),
                        QJsonObject{{QStringLiteral("uid"), 7},
                                    {QStringLiteral("res_state"), 4},
                                    {QStringLiteral("zone_id"), 102},
                                    {QStringLiteral("coin"), 3}});
        frame.start();
        // The answer's code lands in the kept record. Waiting for it proves that the answer was
        // handled before the older fields are checked.
        QTRY_COMPARE(frame.userRecord().value(QStringLiteral("code")).toInt(), 3584909);
        QCOMPARE(frame.userRecord().value(QStringLiteral("res_state")).toInt(), 4);
        QCOMPARE(frame.userRecord().value(QStringLiteral("zone_id")).toInt(), 102);
        QCOMPARE(frame.userRecord().value(QStringLiteral("coin")).toInt(), 3);
        // A logout would still act on state 4, as the error did not reset it.
        QCOMPARE(frame.logoutStateNow().resState, 4);
    }

    // The last number of the stored text is the period in hours. Up to 72 it is shown in hours,
    // above that in days rounded up: 73 / 24 is just over 3 and gives 4 days, 168 / 24 gives
    // exactly 7.
    void giftPeriods_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("period");
        QTest::newRow("48 hours") << "101-60-48"
                                  << "48小时";
        QTest::newRow("72 hours") << "101-60-72"
                                  << "72小时";
        QTest::newRow("73 hours") << "101-60-73"
                                  << "4天";
        QTest::newRow("a week") << "102-5-168"
                                << "7天";
        QTest::newRow("malformed") << "101-60"
                                   << "";
    }
    void giftPeriods()
    {
        QFETCH(QString, stored);
        QFETCH(QString, period);
        const std::optional<NewUserGift> gift = NewUserGift::fromStoredText(stored);
        // No gift counts as an empty period. A null QString equals an empty one, so the malformed
        // row needs no case of its own.
        QCOMPARE(gift ? gift->salePeriodText : QString(), period);
    }

    // The wording depends on the state and on whether the user logs out or closes the window. The
    // logout column picks the function; the same state gets different texts from the two, as the
    // rows for state 2 show.
    void endServiceTexts_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("logout");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("logout applied") << 6 << true << "确定退出登录吗?"
                                        << "退出登录后将取消申请资源";
        QTest::newRow("logout queue") << 4 << true << "确定退出登录吗?"
                                      << "退出登录后将取消区服排队";
        QTest::newRow("logout in use") << 2 << true << "确定退出登录吗?"
                                       << "退出登录后将断开服务连接并停止计费";
        // -1 stands for having no record. Nothing can be lost then, so the question moves to the
        // body under a plain reminder title.
        QTest::newRow("logout no record") << -1 << true << "提醒"
                                          << "确定退出登录吗?";
        QTest::newRow("close free") << 0 << false << "提醒"
                                    << "确认退出Halvane应用吗?";
        // State 3 is worded like the free state 0, with no mention of a machine.
        QTest::newRow("close error") << 3 << false << "提醒"
                                     << "确认退出Halvane应用吗?";
        QTest::newRow("close applying") << 1 << false << "确定关闭应用吗?"
                                        << "关闭应用后将取消申请资源";
        QTest::newRow("close in use") << 2 << false << "确定关闭应用吗?"
                                      << "关闭应用后将断开服务连接并停止计费";
        // A state without wording of its own still gets the closing title, with a body that names
        // no consequence.
        QTest::newRow("close unknown state") << 5 << false << "确定关闭应用吗?"
                                             << "确认关闭Halvane应用吗?";
    }
    void endServiceTexts()
    {
        QFETCH(int, state);
        QFETCH(bool, logout);
        QFETCH(QString, title);
        QFETCH(QString, body);
        const EndServiceTexts texts = logout ? EndServiceTexts::forLogout(state)
                                             : EndServiceTexts::forWindowClose(state);
        QCOMPARE(texts.title, title);
        QCOMPARE(texts.body, body);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below for its
// meta-object to be built.
HALVANE_TEST(HomeModelTest);

#include "tst_home_model.moc"
