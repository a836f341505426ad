#include "test_registry.h"

#include "api_answers.h"
#include "root_world.h"
#include "stub_http_server.h"
#include "stubbed_root.h"

#include "core/codes/fm_code.h"
#include "core/codes/logout_type.h"
#include "core/state/event_bus.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/shell/session_watch.h"
#include "ui/shell/top_menu.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QLabel>
#include <QTest>

using stubbed_root::withField;

// The watch over a login: the user poll, and the kills it and the
// streaming client's heartbeats decide.
class SessionWatchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // No push channel of this test keeps reconnecting into the next one.
        SharedSingletons::reset();
    }

    // The server ending the login (another device took it) logs out without a
    // logout request and forgets the stored login.
    void endedLoginForcesLogout()
    {
        RootWorld world;
        QVERIFY(world.ready);
        auto controller = world.makeController();
        controller->start();
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        const qint64 uid = world.scan(QStringLiteral("13800000003"));
        QTRY_VERIFY(loggedIn());
        world.sim.admin(QStringLiteral("push"),
                        QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("type"), QStringLiteral("KICK")}});
        QTRY_COMPARE(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::NOT_LOGIN));
        QVERIFY(world.logText().contains(QStringLiteral("【getUserInfoFn】: 用户未登录 ")));
        QCOMPARE(PreferenceStore::instance().integer(PrefKey::uid, 0), qint64(0));
    }

    // Seven heartbeats in a row that find no resource held kill the streaming
    // client once; a heartbeat in use resets the count.
    void heartbeatsWithoutResource()
    {
        RootWorld world;
        QVERIFY(world.ready);
        auto controller = world.makeController();
        controller->start();
        QTRY_VERIFY(!GlobalNotify::instance().wxQrcode().isEmpty());
        world.scan(QStringLiteral("13800000004"));
        QTRY_VERIFY(loggedIn());
        QTRY_VERIFY(controller->userRecord().contains(QStringLiteral("coin")));
        for (int i = 0; i < 6; ++i)
            EventBus::instance().publish(QStringLiteral("FMMsg"), FMCODE::heartbeat);
        QCOMPARE(controller->sessionWatch()->disconnectCount(), 6);
        QVERIFY(world.kills.isEmpty());
        EventBus::instance().publish(QStringLiteral("tap"), QStringLiteral("0"));
        QCOMPARE(controller->sessionWatch()->disconnectCount(), 6);
        EventBus::instance().publish(QStringLiteral("FMMsg"), FMCODE::heartbeat);
        QCOMPARE(world.kills.size(), 1);
        QVERIFY(
            world.kills.first().startsWith(QStringLiteral("detection resource has been released disconnectCount=7")));
        QCOMPARE(controller->sessionWatch()->disconnectCount(), 0);
    }

    // A user poll answering with an error keeps what the client knows of the
    // machine it holds: the close still asks and ends the service, and a
    // balance that ran out meanwhile is still noticed.
    void pollErrorsKeepTheHeldMachine()
    {
        StubbedRoot root;
        const QJsonObject held{{QStringLiteral("uid"), 7},
                               {QStringLiteral("phone"), QStringLiteral("13800138000")},
                               {QStringLiteral("res_state"), 2},
                               {QStringLiteral("zone_id"), 101},
                               {QStringLiteral("coin"), 3},
                               {QStringLiteral("duration"), 0},
                               {QStringLiteral("zone_name"), QStringLiteral("华东一区")},
                               {QStringLiteral("queue_no"), 0},
                               {QStringLiteral("use_time"), 3725},
                               {QStringLiteral("name"), QStringLiteral("小王")}};
        root.server.answerJson(apiPath(QStringLiteral("getuserinfo")), {stub_api::ok(held)});
        root.controller->start();
        QTRY_VERIFY(loggedIn());
        QTRY_COMPARE(root.controller->userRecord().value(QStringLiteral("res_state")).toInt(), 2);

        // An answer without the record (refusals never get this far: the request layer drops them).
        root.server.answerJson(apiPath(QStringLiteral("getuserinfo")),
                               {stub_api::ok(QJsonObject{{QStringLiteral("msg"), QStringLiteral("系统维护中")}})});
        QTRY_COMPARE(root.controller->userRecord().value(QStringLiteral("msg")).toString(),
                     QStringLiteral("系统维护中"));
        const QJsonObject kept = root.controller->userRecord();
        QCOMPARE(kept.value(QStringLiteral("res_state")).toInt(), 2);
        QCOMPARE(kept.value(QStringLiteral("zone_id")).toInt(), 101);
        QCOMPARE(kept.value(QStringLiteral("coin")).toInt(), 3);
        QCOMPARE(kept.value(QStringLiteral("duration")).toInt(), 0);
        QCOMPARE(kept.value(QStringLiteral("uid")).toInt(), 7);
        // What the card, the queue panel and the user card show does not blank for a poll.
        for (const char* key : {"zone_name", "queue_no", "use_time", "name", "phone"})
            QCOMPARE(kept.value(QLatin1String(key)), held.value(QLatin1String(key)));

        QWidget window;
        window.resize(1200, 700);
        TopMenu bar(&window);
        bar.setUserRecord(kept);
        bar.closeWindowFn();
        QVERIFY(bar.openDialog());
        QCOMPARE(bar.openDialog()->findChild<QLabel*>(QStringLiteral("body"))->text(),
                 QStringLiteral("关闭应用后将断开服务连接并停止计费"));

        QVERIFY(root.kills.isEmpty());
        root.server.answerJson(apiPath(QStringLiteral("getuserinfo")),
                               {stub_api::ok(withField(held, QStringLiteral("coin"), 0))});
        QTRY_COMPARE(root.kills.size(), 1);
        QVERIFY(root.kills.first().startsWith(QStringLiteral("users no rights kill FM: coin: 0->3")));
        root.controller->handleLogout(LogoutType::forced);
    }

    // Polls overlap: an older answer arriving after a newer one is dropped,
    // so the record never steps back (in use, queued, in use would launch
    // the streaming client twice).
    void olderPollAnswerNeverApplies()
    {
        StubHttpServer server;
        const QJsonObject base{
            {QStringLiteral("uid"), 7}, {QStringLiteral("zone_id"), 101}, {QStringLiteral("coin"), 3}};
        server.answerJson(apiPath(QStringLiteral("getuserinfo")),
                          {stub_api::ok(withField(base, QStringLiteral("res_state"), 4)),
                           stub_api::ok(withField(base, QStringLiteral("res_state"), 6))});
        // The first poll's answer comes last.
        server.delays(apiPath(QStringLiteral("getuserinfo")), {400, 0});
        StubWorld world(server.url());
        SessionWatch watch([](const QString&) {});
        QList<int> seen;
        connect(&watch, &SessionWatch::userRecordChanged, this,
                [&] { seen << watch.userRecord().value(QStringLiteral("res_state")).toInt(); });
        watch.pollNow();
        QTRY_COMPARE(server.count(apiPath(QStringLiteral("getuserinfo"))), 1);
        watch.pollNow();
        QTRY_COMPARE(seen, QList<int>{6});
        // Long enough for the older answer to arrive and be dropped.
        QTRY_VERIFY(world.logText().contains(QStringLiteral("older answer dropped")));
        QCOMPARE(seen, QList<int>{6});
        QCOMPARE(watch.userRecord().value(QStringLiteral("res_state")).toInt(), 6);
    }
};

HALVANE_TEST(SessionWatchTest);

#include "tst_session_watch.moc"
