/*
 * Feeds hand-made user records to a QueuePanel and checks what it displays, requests, logs and
 * starts. Each test builds a stub HTTP server, then a StubWorld on its URL, then a PanelWorld,
 * which puts the panel on a HomeModel whose callbacks append to plain lists. A record goes in
 * through hand(), and the outcome is read back from the widgets, those lists, the requests the
 * stub received and the log text. Stub answers are registered before the record or click that
 * triggers the request. Negative checks wait a fixed time first, since something that does not
 * happen gives no signal to wait for.
 */
#include "test_registry.h"

#include "api_answers.h"
#include "position_tile_rows.h"
#include "stub_http_server.h"
#include "throttle_wait.h"

#include "core/state/global_notify.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/flow/logout_dialog.h"
#include "ui/home/home_model.h"
#include "ui/queue/queue_launcher.h"
#include "ui/queue/queue_panel.h"
#include "ui/widgets/digit_tiles.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/global_toast.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The defaults are values that tests check later: zone 12 is expected in the query and release
// requests, and coin 50 with duration 30 in the "start flow" log line. The data rows use state 0
// for free, 1 applying, 2 in use, 3 error, 4 queued and 6 assigned.
QJsonObject record(int state, qint64 zone = 12, qint64 queueNo = 0, qint64 useTime = 0)
{
    return {
        {QStringLiteral("uid"), 7},
        {QStringLiteral("res_state"), state},
        {QStringLiteral("zone_id"), zone},
        {QStringLiteral("zone_name"), QStringLiteral("华东一区")},
        {QStringLiteral("queue_no"), queueNo},
        {QStringLiteral("use_time"), useTime},
        {QStringLiteral("coin"), 50},
        {QStringLiteral("duration"), 30},
    };
}

// Stands for a usable answer to queryresource. The address is what makes it usable:
// noMachineNoLaunch sends a successful answer without it and expects an error toast instead of a
// launch.
QJsonObject machine()
{
    return {
        {QStringLiteral("resource_ipv4_address"), QStringLiteral("10.0.0.8")},
        {QStringLiteral("flow_id"), QStringLiteral("F-1")},
    };
}

// A queue panel in a window, on a model whose callbacks record what the
// panel asks of the root: kills, launches, toMethod names.
struct PanelWorld {
    // The toast host is set before the panel exists, so a toast raised by the very first record
    // would already land in this window, where toasts() looks. The callbacks capture this, so the
    // object has to stay where it was built.
    explicit PanelWorld(const QJsonObject& first)
    {
        window.setFixedSize(1200, 700);
        window.show();
        GlobalToast::setHost(&window);
        HomeCallbacks callbacks;
        callbacks.killFlow = [this](const QString& reason) { kills << reason; };
        callbacks.launchFlow = [this](const QJsonObject& body) { launches << body; };
        callbacks.toMethod = [this](MethodName name, const QJsonValue&) { methods << MethodNames::text(name); };
        // Requests for shared dialogs are swallowed, so a test on this world cannot observe them.
        callbacks.openSharedDialog = [](SharedDialog, DialogFrame*) {};
        model = std::make_unique<HomeModel>(callbacks, first);
        // The raw pointer needs no delete, because window is the panel's parent and destroys it.
        panel = new QueuePanel(&window, model.get());
        panel->show();
    }
    // The toast host is static and would otherwise keep pointing at this window after it is gone.
    // The destructor body runs before the members are destroyed, so the host is cleared in time.
    ~PanelWorld() { GlobalToast::setHost(nullptr); }

    void hand(const QJsonObject& next) { model->setUserRecordFromRoot(next); }
    // The lookup is not checked for null, so the name has to belong to an existing DigitTiles. The
    // digits are returned even when the tiles are hidden, so callers ask shows() first.
    QStringList tiles(const char* name) const { return panel->findChild<DigitTiles*>(QLatin1String(name))->digits(); }
    // Visibility is taken relative to the panel, so the result does not depend on the window
    // itself being on screen. A widget that does not exist counts as not shown.
    bool shows(const char* name) const
    {
        auto* widget = panel->findChild<QWidget*>(QLatin1String(name));
        return widget && widget->isVisibleTo(panel);
    }
    // Returns a count rather than a yes or no, so that a toast raised twice fails a comparison
    // with 1. Only an exact text match counts.
    int toasts(const QString& text) const
    {
        int count = 0;
        for (QLabel* toast : window.findChildren<QLabel*>(QStringLiteral("globalToast")))
            count += toast->text() == text ? 1 : 0;
        return count;
    }

    QWidget window;
    std::unique_ptr<HomeModel> model;
    QueuePanel* panel = nullptr;
    QStringList kills;
    QList<QJsonObject> launches;
    QStringList methods;
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The locals of a test are destroyed in reverse order, so the panel goes first while
// the stub server still stands.
class QueuePanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt calls init() before every data row, not just once per test function. If the wait fails,
    // the body of that row is not run.
    void init() { QVERIFY(waitForThrottle()); }

    // What the panel shows per state: title, tiles and buttons.
    void screenPerState_data()
    {
        QTest::addColumn<QJsonObject>("copy");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("position");
        QTest::addColumn<QStringList>("hours");
        QTest::addColumn<QStringList>("minutes");
        QTest::addColumn<QStringList>("buttons");
        // An empty list stands both for a hidden tile group and for no buttons, since
        // screenPerState() reads hidden tiles as an empty list.
        const QStringList none;
        // The order matters: the lists are compared element by element, and the checking loop
        // visits queueLogout before reconnect.
        const QStringList end{QStringLiteral("queueLogout"), QStringLiteral("reconnect")};
        // Queue positions come from a shared table that pairs a position with its expected tiles,
        // so the digit rules are not repeated here.
        for (const PositionTileRow& row : positionTileRows()) {
            const QByteArray name = "queued " + QByteArray(row.name);
            QTest::newRow(name.constData()) << record(4, 12, row.position) << "华东一区 排队中..." << row.tiles << none
                                            << none << QStringList{u"cancelQueue"_s};
        }
        QTest::newRow("assigned") << record(6) << "华东一区 申请成功" << none << none << none << end;
        // 3725 s is 1 h 2 min 5 s. The tiles read 01 and 02, and the 5 seconds are dropped.
        QTest::newRow("in use 3725 s") << record(2, 12, 0, 3725) << "华东一区 使用中..." << none
                                       << QStringList{u"0"_s, u"1"_s} << QStringList{u"0"_s, u"2"_s} << end;
        // 100 h 5 min gives the digits 1 0 0 0 5, one more than the tiles hold. The first four
        // fill them, so the hours read 10 and the minutes 00.
        QTest::newRow("in use 100 h: first four digits")
            << record(2, 12, 0, 100 * 3600 + 5 * 60) << "华东一区 使用中..." << none << QStringList{u"1"_s, u"0"_s}
            << QStringList{u"0"_s, u"0"_s} << end;
        // An empty title means that the title label has to be hidden, not that it shows an empty
        // text.
        QTest::newRow("free: empty") << record(0) << "" << none << none << none << none;
        QTest::newRow("applying: empty") << record(1) << "" << none << none << none << none;
    }
    void screenPerState()
    {
        QFETCH(QJsonObject, copy);
        QFETCH(QString, title);
        QFETCH(QStringList, position);
        QFETCH(QStringList, hours);
        QFETCH(QStringList, minutes);
        QFETCH(QStringList, buttons);
        StubHttpServer server;
        StubWorld world(server.url());
        // Built empty first, as the column builds it, then handed the record.
        PanelWorld panel(record(0));
        panel.hand(copy);
        // The size is the same for every row, including the states in which the panel shows
        // nothing.
        QCOMPARE(panel.panel->size(), QueuePanel::panelSize);
        QCOMPARE(panel.shows("title"), !title.isEmpty());
        // The text is compared only when a title is due, so whatever a hidden label still holds is
        // not judged.
        if (!title.isEmpty())
            QCOMPARE(panel.panel->findChild<ElidedLabel*>(QStringLiteral("title"))->fullText(), title);
        // Hidden tiles count as no digits, even if they still hold those of an earlier record.
        // This is what lets one expected list cover both visibility and content.
        QCOMPARE(panel.shows("positionTiles") ? panel.tiles("positionTiles") : QStringList(), position);
        QCOMPARE(panel.shows("hourTiles") ? panel.tiles("hourTiles") : QStringList(), hours);
        QCOMPARE(panel.shows("minuteTiles") ? panel.tiles("minuteTiles") : QStringList(), minutes);
        QStringList shown;
        // The loop fixes the order of the collected names, which the expected lists in the data
        // rows have to follow.
        for (const char* name : {"cancelQueue", "queueLogout", "reconnect"}) {
            if (panel.shows(name))
                shown << QLatin1String(name);
        }
        QCOMPARE(shown, buttons);
    }

    // One panel through a whole flow: the buttons of each state show,
    // whatever the states before it hid.
    void buttonsFollowEachRecord()
    {
        StubHttpServer server;
        StubWorld world(server.url());
        PanelWorld panel(record(0));
        const QStringList end{QStringLiteral("queueLogout"), QStringLiteral("reconnect")};
        // The last three steps go from in use to free and back, so buttons that were hidden in
        // between have to reappear. The step from 6 to 2 checks that the same pair survives a
        // change of state.
        const QList<QPair<QJsonObject, QStringList>> steps{
            {record(4, 12, 3), {u"cancelQueue"_s}},
            {record(6), end},
            {record(2), end},
            {record(0), {}},
            {record(2), end},
        };
        for (const auto& [next, buttons] : steps) {
            panel.hand(next);
            QStringList shown;
            for (const char* name : {"cancelQueue", "queueLogout", "reconnect"}) {
                if (panel.shows(name))
                    shown << QLatin1String(name);
            }
            // The list is rebuilt for each step, so a button left over from the previous state
            // makes the comparison fail. A failure leaves the function, and the later steps do not
            // run.
            QCOMPARE(shown, buttons);
        }
    }

    // Each new record is judged against the previous one: a state change is
    // logged and reported, and only a change into a ready state launches -
    // at once, without a kill, for the zone of the machine that became ready.
    void toJudgeLaunchFn_data()
    {
        // An empty changeLine means that no state change may be logged. startFlows serves both as
        // a flag and as the expected number of requests and launches. The zone is read only when
        // startFlows is 1, so the 0 in the other rows is a filler.
        QTest::addColumn<QJsonObject>("first");
        QTest::addColumn<QJsonObject>("next");
        QTest::addColumn<QString>("changeLine");
        QTest::addColumn<int>("startFlows");
        QTest::addColumn<int>("zone");
        QTest::newRow("queued to assigned") << record(4) << record(6) << "user res_state change 4=>6" << 1 << 12;
        QTest::newRow("queued to in use") << record(4) << record(2) << "user res_state change 4=>2" << 1 << 12;
        QTest::newRow("applying to assigned") << record(1) << record(6) << "user res_state change 1=>6" << 1 << 12;
        // The two records differ in zone, so the request shows which one was used: it has to carry
        // 15 from the new record, not 0 from the old.
        QTest::newRow("free in zone 0 to assigned")
            << record(0, 0) << record(6, 15) << "user res_state change 0=>6" << 1 << 15;
        QTest::newRow("error in a stale zone to in use")
            << record(3, 9) << record(2, 15) << "user res_state change 3=>2" << 1 << 15;
        // Both states are ready ones, so the change is logged but starts nothing.
        QTest::newRow("assigned to in use") << record(6) << record(2) << "user res_state change 6=>2" << 0 << 0;
        // Only queue_no moves, from 3 to 2. The state stays 4, so there is neither a log line nor
        // a launch.
        QTest::newRow("new position only") << record(4, 12, 3) << record(4, 12, 2) << "" << 0 << 0;
        // The value -1 differs from 4, yet it does not count as a change: nothing is logged and
        // nothing starts.
        QTest::newRow("record not loaded")
            << record(4) << QJsonObject{{QStringLiteral("res_state"), -1}} << "" << 0 << 0;
        QTest::newRow("to free") << record(2) << record(0) << "user res_state change 2=>0" << 0 << 0;
    }
    void toJudgeLaunchFn()
    {
        QFETCH(QJsonObject, first);
        QFETCH(QJsonObject, next);
        QFETCH(QString, changeLine);
        QFETCH(int, startFlows);
        QFETCH(int, zone);
        StubHttpServer server;
        // The answer has to be in place before hand(), because the automatic launch sends its
        // request as a result of the new record.
        server.answerJson(apiPath(QStringLiteral("queryresource")), {stub_api::ok(machine())});
        StubWorld world(server.url());
        PreferenceStore::instance().setValue(PrefKey::net_type, QStringLiteral("1"));
        PanelWorld panel(first);
        panel.hand(next);
        // A launch can be waited for. When none is due, the test allows 100 ms for an unwanted
        // request to turn up before it counts.
        if (startFlows) {
            QTRY_COMPARE(panel.launches.size(), 1);
            QCOMPARE(panel.launches.first().value(QStringLiteral("resource_ipv4_address")).toString(),
                     QStringLiteral("10.0.0.8"));
            QCOMPARE(server.jsonSentTo(apiPath(QStringLiteral("queryresource")))
                         .first()
                         .value(QStringLiteral("zone_id"))
                         .toInt(),
                     zone);
            QVERIFY(
                world.logText().contains(QStringLiteral("start flow===>coin:50 duration:30  zone_id=%1").arg(zone)));
            QCOMPARE(panel.toasts(QStringLiteral("正在为您连接云电脑,请稍候")), 1);
        } else {
            QTest::qWait(100);
        }
        // Checked in both branches: exactly one request when a launch is due, none otherwise. The
        // launch list below has to agree with it.
        QCOMPARE(server.count(apiPath(QStringLiteral("queryresource"))), startFlows);
        QVERIFY(panel.kills.isEmpty());
        QCOMPARE(panel.launches.size(), startFlows);
        const QString log = world.logText();
        if (changeLine.isEmpty())
            QVERIFY(!log.contains(QStringLiteral("user res_state change")));
        else
            QCOMPARE(log.count(changeLine), 1);
    }

    // The automatic launch happens once per transition: later records in the
    // ready states, a fresh panel's first record, and repeats launch nothing.
    void automaticLaunchOnlyOnce()
    {
        StubHttpServer server;
        server.answerJson(apiPath(QStringLiteral("queryresource")), {stub_api::ok(machine())});
        StubWorld world(server.url());
        PreferenceStore::instance().setValue(PrefKey::net_type, QStringLiteral("1"));
        // The panel starts in a ready state. There is no earlier record to compare with, so this
        // is no transition and must not send a request.
        PanelWorld panel(record(6));
        QTest::qWait(100);
        QCOMPARE(server.count(apiPath(QStringLiteral("queryresource"))), 0);
        // Going back to the queue is what makes the next record a real transition, 4 to 6, and so
        // the one launch that is expected.
        panel.hand(record(4, 12, 2));
        panel.hand(record(6));
        QTRY_COMPARE(panel.launches.size(), 1);
        // These three records cover 6 to 6, 6 to 2 and 2 to 2 with a growing use time. None of
        // them enters the ready states from outside.
        panel.hand(record(6));
        panel.hand(record(2, 12, 0, 60));
        panel.hand(record(2, 12, 0, 120));
        QTest::qWait(100);
        QCOMPARE(server.count(apiPath(QStringLiteral("queryresource"))), 1);
        QCOMPARE(panel.launches.size(), 1);
    }

    // start_flow without a machine: the error toast, no kill, no launch.
    void noMachineNoLaunch()
    {
        StubHttpServer server;
        // The answer reports success but has no resource_ipv4_address, so a successful status
        // alone must not lead to a launch.
        server.answerJson(apiPath(QStringLiteral("queryresource")),
                          {stub_api::ok(QJsonObject{{QStringLiteral("flow_id"), QStringLiteral("F")}})});
        StubWorld world(server.url());
        PreferenceStore::instance().setValue(PrefKey::net_type, QStringLiteral("1"));
        // Starting in state 6 triggers no automatic launch, so launchAgain() is the only source of
        // the request.
        PanelWorld panel(record(6));
        panel.panel->launchAgain();
        QTRY_COMPARE(panel.toasts(QStringLiteral("云电脑IP申请异常,请重新连接")), 1);
        // A relaunch starts its client with a delay, so empty lists right after the toast would
        // prove little. The wait gives a late kill or launch time to show up.
        QTest::qWait(1700);
        QVERIFY(panel.kills.isEmpty());
        QVERIFY(panel.launches.isEmpty());
    }

    // Two presses of "重新连接" within the lock: one start_flow, the old
    // client killed, the new one started after the relaunch delay.
    void reconnectThroughTheThrottle()
    {
        StubHttpServer server;
        server.answerJson(apiPath(QStringLiteral("queryresource")), {stub_api::ok(machine())});
        StubWorld world(server.url());
        PreferenceStore::instance().setValue(PrefKey::net_type, QStringLiteral("1"));
        PanelWorld panel(record(2, 12, 0, 60));
        auto* reconnect = panel.panel->findChild<QPushButton*>(QStringLiteral("reconnect"));
        QTest::mouseClick(reconnect, Qt::LeftButton);
        QTest::mouseClick(reconnect, Qt::LeftButton);
        // The whole list is compared, so a second kill from the second press would fail here. The
        // reason text also tells this kill apart from the one made when the queue is ended.
        QTRY_COMPARE(panel.kills, QStringList{QStringLiteral("kill Fennimar.exe: queue-launchAgain")});
        // Killed first; the start waits for the relaunch delay.
        QVERIFY(panel.launches.isEmpty());
        // Between the kill and the delayed start, the launcher has to report that a launch is
        // still to come.
        QVERIFY(panel.panel->launcher()->launchPending());
        // The limit is raised to 10 s, because the relaunch delay comes on top of the request.
        QTRY_COMPARE_WITH_TIMEOUT(panel.launches.size(), 1, 10000);
        // Still one request after the launch, so the second press was dropped and not merely
        // postponed.
        QCOMPARE(server.count(apiPath(QStringLiteral("queryresource"))), 1);
        QVERIFY(world.logText().contains(QStringLiteral("again start flow===>coin:50")));
    }

    // A copy without a zone launches nothing and logs why.
    void launchWithoutZone()
    {
        StubHttpServer server;
        StubWorld world(server.url());
        PanelWorld panel(QJsonObject{{QStringLiteral("res_state"), 6}});
        // Calls the launcher directly with zone 0, which counts as no zone. The log line is read
        // without waiting, so the refusal has to happen inside the call.
        panel.panel->launcher()->launchFn(0, QueueLauncher::Mode::Automatic);
        QVERIFY(world.logText().contains(QStringLiteral("launchFn zone_id null ")));
        QTest::qWait(50);
        QCOMPARE(server.count(apiPath(QStringLiteral("queryresource"))), 0);
    }

    // The end buttons open the queue's end dialog with the state's texts; the
    // release asks the card for a new record.
    void endFlowFn_data()
    {
        QTest::addColumn<QJsonObject>("copy");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The three rows press two buttons: queueLogout serves both an assigned machine and one in
        // use, and only the state decides which title and text appear.
        QTest::newRow("cancel the queue") << record(4, 12, 3) << "cancelQueue"
                                          << "提醒"
                                          << "确定取消区服排队?";
        QTest::newRow("give back the machine") << record(6) << "queueLogout"
                                               << "提醒"
                                               << "确定取消申请资源?";
        QTest::newRow("end the service")
            << record(2, 12, 0, 60) << "queueLogout"
            << "确定结束本次服务"
            << "结束服务下机后，将断开连接并自动结算本次消费，本次数据将丢失，下次连接需重新排队。";
    }
    void endFlowFn()
    {
        QFETCH(QJsonObject, copy);
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, text);
        StubHttpServer server;
        // The release answers with state 0, but the panel is not expected to stop at that: it
        // still has to ask for a fresh record through getUserInfo.
        server.answerJson(apiPath(QStringLiteral("releaseresource")),
                          {stub_api::ok(QJsonObject{{QStringLiteral("res_state"), 0}})});
        StubWorld world(server.url());
        PanelWorld panel(copy);
        QTest::mouseClick(panel.panel->findChild<QPushButton*>(button), Qt::LeftButton);
        // Looked up straight after the click without waiting, so the dialog has to be created
        // during the click and somewhere below the window.
        auto* dialog = panel.window.findChild<LogoutDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->variant(), LogoutDialogVariant::Queue);
        // The shared flag has to be set while the dialog is open, so other parts of the program
        // can tell that it is showing.
        QVERIFY(GlobalNotify::instance().queueDialogShow());
        QCOMPARE(dialog->titleLabel()->text(), title);
        QCOMPARE(dialog->textLabel()->text(), text);
        dialog->confirm();
        // An exact comparison of the whole list: one getUserInfo and no other method call.
        QTRY_COMPARE(panel.methods, QStringList{QStringLiteral("getUserInfo")});
        // The 12 is the default zone of record(), so the release has to take its zone from the
        // panel's current record.
        QCOMPARE(server.jsonSentTo(apiPath(QStringLiteral("releaseresource")))
                     .first()
                     .value(QStringLiteral("zone_id"))
                     .toInt(),
                 12);
        QTRY_COMPARE(panel.kills, QStringList{QStringLiteral("kill Fennimar.exe: queue")});
        QVERIFY(world.logText().contains(QStringLiteral("at queuepage")));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included at the end, after the class.
HALVANE_TEST(QueuePanelTest);
#include "tst_queue_panel.moc"
