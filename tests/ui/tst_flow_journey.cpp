#include "test_registry.h"

#include "child_process_killer.h"
#include "root_world.h"
#include "start_flow_options.h"
#include "streaming_client_lock.h"
#include "streaming_clients.h"
#include "throttle_wait.h"

#include "core/codes/fm_code.h"
#include "core/state/event_bus.h"
#include "core/state/global_notify.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "stream/dll_message.h"
#include "stream/flow_launcher.h"
#include "ui/flow/end_failed_dialog.h"
#include "ui/flow/logout_dialog.h"
#include "ui/flow/wait_dialog.h"
#include "ui/flow/wechat_bind_util.h"
#include "ui/frame/home.h"
#include "ui/queue/queue_panel.h"
#include "ui/region/region.h"
#include "ui/region/zone_card.h"
#include "ui/region/zone_grid.h"
#include "ui/scenes/home_page.h"
#include "ui/scenes/scene_board.h"
#include "ui/scenes/scene_card.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_home_page.h"
#include "ui/shell/root_controller.h"
#include "ui/shell/session_watch.h"
#include "ui/shell/top_menu.h"
#include "ui/widgets/digit_tiles.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Generous: the probes, polls and the stand-in's start share two busy cores.
constexpr int slowMs = 20000;

QPushButton* visibleButton(QWidget* root, const QString& name)
{
    for (QPushButton* button : root->findChildren<QPushButton*>(name)) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

QPushButton* buttonWithText(QWidget* root, const QString& text)
{
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

} // namespace

// The cloud-desktop flow through the whole window against korvi-sim, with
// the streaming-client stand-in of the program folder as a real process and
// the real message bridge: applying, waiting in line, the automatic launch
// with its exact command line, heartbeats, reconnecting and every way a
// held machine ends. The simulator's clock is paused and moved by the test.
class FlowJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString dist = qEnvironmentVariable("HALVANE_DIST_DIR");
        if (dist.isEmpty() || !QFile::exists(dist + u"/Fennimar-SDK/Fennimar"_s) || !SimProcess::available())
            QSKIP("the program folder lacks the simulator or the stand-ins");
        m_previousFolder = QDir::currentPath();
        // The launcher and the bridge take their files from the working directory.
        QVERIFY(QDir::setCurrent(dist));
    }

    void init()
    {
        // Kills here reach only this process's own streaming clients, unless
        // a test asks for the real kill by name; the lock keeps another run's
        // kill by name away from them while they run.
        m_killByName = false;
        m_clientsLock.emplace(StreamingClientLock::Mode::Shared, 600000);
        QVERIFY2(m_clientsLock->isLocked(), "another test run kept the streaming clients' lock");
        m_world = std::make_unique<RootWorld>(QStringList{u"--quiet"_s});
        QVERIFY(m_world->ready);
        m_calls.clear();
        m_heartbeats = 0;
        QVERIFY(!m_world->sim.admin(u"clock"_s, {{u"paused"_s, true}}).isEmpty());
        // A server on a free port of our own, as the start-up creates it.
        DllMessage& bridge = DllMessage::instance();
        bridge.fmDestroyServer();
        bridge.setServerPort(0);
        bridge.init();
        QVERIFY(bridge.serverHandle() != 0);
        EventBus::instance().subscribe(u"flowJourneyTest"_s, [this](const QString& topic, const QVariant& data) {
            if (topic == u"FMMsg"_s && data.toInt() == FMCODE::heartbeat)
                ++m_heartbeats;
        });
    }

    void cleanup()
    {
        m_window.reset();
        // Only our own: other programs' streaming clients are none of this test's business.
        QCoro::waitFor(ChildProcessKiller::killOwnStreamingClients());
        QTRY_VERIFY_WITH_TIMEOUT(ChildProcessKiller::childrenNamed(u"Fennimar.exe"_s).isEmpty(), slowMs);
        m_clientsLock.reset();
        m_world.reset();
        SharedSingletons::reset();
    }

    void cleanupTestCase()
    {
        if (!m_previousFolder.isEmpty())
            QDir::setCurrent(m_previousFolder);
        // The bridge's closed code of the last flow must not reach other tests.
        QTRY_VERIFY_WITH_TIMEOUT(!DllMessage::instance().watchdogActive(), 10000);
        DllMessage::instance().fmDestroyServer();
    }

    // A free zone from the home page: applied, ready, started by the queue
    // panel with the exact command line; heartbeats keep it; "重新连接"
    // kills and starts it again once; "注销" ends the service. The kills are
    // the product's own, by name.
    void freeZoneFromTheHomePage()
    {
        QVERIFY(useTheRealKillByName());
        const qint64 uid = logIn(u"13800138000"_s);
        QVERIFY(uid > 0);
        SceneCard* card = sceneCard(u"1"_s);
        QVERIFY(card);
        QTRY_COMPARE_WITH_TIMEOUT(card->findChild<QLabel*>(u"zoneName"_s)->text(), u"华东一区"_s, slowMs);
        QTRY_COMPARE_WITH_TIMEOUT(card->findChild<QPushButton*>(u"mainButton"_s)->text(), u"立即进入"_s, slowMs);
        QTest::mouseClick(card->findChild<QPushButton*>(u"mainButton"_s), Qt::LeftButton);

        // Applied: the machine is being prepared, and the clock stands still.
        QTRY_COMPARE_WITH_TIMEOUT(resState(), 1, slowMs);
        QCOMPARE(root()->userRecord().value(u"zone_id"_s).toInteger(), 101);
        QVERIFY(runningStreamingClients().isEmpty());
        QVERIFY(!queuePanel()->findChild<ElidedLabel*>(u"title"_s)->isVisible());

        advanceMinutes(1);
        QTRY_COMPARE_WITH_TIMEOUT(runningStreamingClients().size(), 1, slowMs);
        QCOMPARE(m_calls.count(u"launch"_s), 1);
        QVERIFY2(!m_calls.join(u'|').contains(u"kill"_s), qPrintable(m_calls.join(u'|')));
        const StreamingClient first = runningStreamingClients().first();
        verifyCommandLine(first.arguments, uid, 101);
        QTRY_COMPARE_WITH_TIMEOUT(resState(), 2, slowMs);
        QTRY_COMPARE_WITH_TIMEOUT(queuePanel()->accessibleName(), u"华东一区 使用中..."_s, slowMs);

        // Heartbeats with the machine held: more than the free-state check
        // tolerates, and nothing is killed.
        QTRY_VERIFY_WITH_TIMEOUT(m_heartbeats >= 8, slowMs);
        QCOMPARE(runningStreamingClients().size(), 1);
        QCOMPARE(runningStreamingClients().first().pid, first.pid);
        QVERIFY2(!m_calls.join(u'|').contains(u"kill"_s), qPrintable(m_calls.join(u'|')));

        // "重新连接" twice at once: one start_flow, the old client killed, a new one.
        QVERIFY(waitForThrottle(slowMs));
        QPushButton* reconnect = visibleButton(queuePanel(), u"reconnect"_s);
        QVERIFY(reconnect);
        m_calls.clear();
        QTest::mouseClick(reconnect, Qt::LeftButton);
        QTest::mouseClick(reconnect, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_calls.count(u"launch"_s), 1, slowMs);
        QCOMPARE(m_calls, (QStringList{u"kill: kill Fennimar.exe: queue-launchAgain"_s, u"launch"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(
            runningStreamingClients().size() == 1 && runningStreamingClients().first().pid != first.pid, slowMs);
        QCOMPARE(m_world->logText().count(u"again start flow===>"_s), 1);
        verifyCommandLine(runningStreamingClients().first().arguments, uid, 101);

        // End of service from the queue panel.
        const int costsBefore = simUser(uid).value(u"costs"_s).toInt();
        QVERIFY(waitForThrottle(slowMs));
        QTest::mouseClick(visibleButton(queuePanel(), u"queueLogout"_s), Qt::LeftButton);
        auto* dialog = m_window->findChild<LogoutDialog*>(u"logoutDialogQueue"_s);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(u"title"_s)->text(), u"确定结束本次服务"_s);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(runningStreamingClients().isEmpty(), slowMs);
        QVERIFY(m_calls.contains(u"kill: kill Fennimar.exe: queue"_s));
        QTRY_COMPARE_WITH_TIMEOUT(resState(), 0, slowMs);
        QCOMPARE(simUser(uid).value(u"res_state"_s).toInt(), 0);
        QCOMPARE(simUser(uid).value(u"costs"_s).toInt(), costsBefore + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!queuePanel()->findChild<ElidedLabel*>(u"title"_s)->isVisible(), slowMs);
    }

    // A full zone through the zone page: the waiting dialog's "立即进入",
    // the queue panel's tiles follow the line, and the machine that becomes
    // ready is started once, by itself.
    void fullZoneThroughTheZonePage()
    {
        QVERIFY(m_world->sim.admin(u"zone"_s, {{u"zone_id"_s, 102}, {u"waiting"_s, 12}}).value(u"ok"_s).toBool());
        const qint64 uid = logIn(u"13800138000"_s);
        QVERIFY(uid > 0);
        SceneCard* card = sceneCard(u"1"_s);
        QVERIFY(card);
        QTest::mouseClick(card->findChild<QPushButton*>(u"zoneRow"_s), Qt::LeftButton);
        Region* region = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((region = m_window->findChild<Region*>()) != nullptr && region->isVisible(), slowMs);
        ZoneCard* full = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((full = zoneCard(region, u"102-1"_s)) != nullptr, slowMs);
        QTest::mouseClick(full, Qt::LeftButton);
        for (QRadioButton* radio : region->findChildren<QRadioButton*>()) {
            if (radio->text() == u"金币"_s)
                QTest::mouseClick(radio, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(region->confirmButton()->isEnabled(), slowMs);
        QTest::mouseClick(region->confirmButton(), Qt::LeftButton);
        WaitDialog* wait = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((wait = m_window->findChild<WaitDialog*>()) != nullptr, slowMs);
        // The dialog may open before the first user poll has answered.
        QTRY_COMPARE_WITH_TIMEOUT(resState(), 0, slowMs);
        QTest::mouseClick(buttonWithText(wait, u"立即进入"_s), Qt::LeftButton);

        // In line behind the twelve who were waiting.
        QTRY_COMPARE_WITH_TIMEOUT(resState(), 4, slowMs);
        auto* tiles = queuePanel()->findChild<DigitTiles*>(u"positionTiles"_s);
        QTRY_COMPARE_WITH_TIMEOUT(tiles->digits(), (QStringList{u"1"_s, u"3"_s}), slowMs);
        QCOMPARE(queuePanel()->accessibleName(), u"华南二区 排队中..."_s);
        QVERIFY(tiles->isVisible());

        // One place per 60 s of queue time.
        advanceMinutes(5);
        QTRY_COMPARE_WITH_TIMEOUT(tiles->digits(), QStringList{u"8"_s}, slowMs);
        QVERIFY(runningStreamingClients().isEmpty());
        QCOMPARE(m_calls.count(u"launch"_s), 0);

        // The line reaches us, the machine is prepared, the panel starts it.
        advanceMinutes(9);
        QTRY_COMPARE_WITH_TIMEOUT(runningStreamingClients().size(), 1, slowMs);
        verifyCommandLine(runningStreamingClients().first().arguments, uid, 102);
        QTRY_COMPARE_WITH_TIMEOUT(resState(), 2, slowMs);
        // Later records of the same flow start nothing more.
        QSignalSpy records(root()->sessionWatch(), &SessionWatch::userRecordChanged);
        QTRY_VERIFY_WITH_TIMEOUT(records.count() >= 3, slowMs);
        QCOMPARE(m_calls.count(u"launch"_s), 1);
        QCOMPARE(runningStreamingClients().size(), 1);
    }

    // A held machine in use, started from the home card's "重新连接"; then
    // the user logs out or closes the window: the confirmation releases the
    // machine and the streaming client is killed.
    void heldMachineEnds_data()
    {
        QTest::addColumn<bool>("byClose");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("logout") << false << u"确定退出登录吗?"_s << u"退出登录后将断开服务连接并停止计费"_s;
        QTest::newRow("window close") << true << u"确定关闭应用吗?"_s << u"关闭应用后将断开服务连接并停止计费"_s;
    }
    void heldMachineEnds()
    {
        QFETCH(bool, byClose);
        QFETCH(QString, title);
        QFETCH(QString, body);
        // In use in zone 301 before the client even logs in.
        QVERIFY(!m_world->sim
                     .admin(u"resource"_s,
                            {{u"uid"_s, 10001}, {u"action"_s, u"hold"_s}, {u"state"_s, 2}, {u"zone_id"_s, 301}})
                     .isEmpty());
        const qint64 uid = logIn(u"13800138000"_s);
        QCOMPARE(uid, 10001);
        QTRY_COMPARE_WITH_TIMEOUT(resState(), 2, slowMs);
        SceneCard* card = sceneCard(u"3"_s);
        QVERIFY(card);
        QTRY_COMPARE_WITH_TIMEOUT(card->findChild<QPushButton*>(u"mainButton"_s)->text(), u"重新连接"_s, slowMs);
        // The panel only judges changes: it never starts a flow it found running.
        QCOMPARE(m_calls.count(u"launch"_s), 0);
        QVERIFY(waitForThrottle(slowMs));
        QTest::mouseClick(card->findChild<QPushButton*>(u"mainButton"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(runningStreamingClients().size(), 1, slowMs);
        QCOMPARE(m_calls, (QStringList{u"kill: kill Fennimar.exe - homepage"_s, u"launch"_s}));
        verifyCommandLine(runningStreamingClients().first().arguments, uid, 301);
        QTRY_VERIFY_WITH_TIMEOUT(m_heartbeats >= 1, slowMs);

        QPointer<PopWindowDialog> dialog;
        if (byClose) {
            m_window->close();
            dialog = m_window->homePage()->topMenu()->openDialog();
        } else {
            QTest::mouseClick(m_window->findChild<QPushButton*>(u"logout"_s), Qt::LeftButton);
            dialog = m_window->homePage()->homeStateKey()->openDialog();
        }
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(u"title"_s)->text(), title);
        QCOMPARE(dialog->findChild<QLabel*>(u"body"_s)->text(), body);
        QVERIFY(m_window->isVisible());
        QVERIFY(waitForThrottle(slowMs));
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(runningStreamingClients().isEmpty(), slowMs);
        QVERIFY2(m_calls.contains(u"kill: kill Fennimar.exe: setPage"_s), qPrintable(m_calls.join(u'|')));
        QTRY_COMPARE_WITH_TIMEOUT(simUser(uid).value(u"res_state"_s).toInt(), 0, slowMs);
        QVERIFY(released(uid, 301));
        QTRY_VERIFY_WITH_TIMEOUT(!loggedIn(), slowMs);
        if (byClose) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), slowMs);
            QCOMPARE(DllMessage::instance().serverHandle(), 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(m_window->homePage()->login() != nullptr, slowMs);
            QVERIFY(m_window->isVisible());
        }
    }

    // The service refuses the release: the machine stays on its card and in
    // the panel with their "注销" buttons, nothing is killed, and once the
    // service answers again a second try ends it. A logout whose release is
    // refused asks before it goes on, and its "重试" ends the machine.
    void refusedEndKeepsTheMachine_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("the card") << u"card"_s;
        QTest::newRow("the queue panel") << u"panel"_s;
        QTest::newRow("logout") << u"logout"_s;
    }
    void refusedEndKeepsTheMachine()
    {
        QFETCH(QString, from);
        QVERIFY(!m_world->sim
                     .admin(u"resource"_s,
                            {{u"uid"_s, 10001}, {u"action"_s, u"hold"_s}, {u"state"_s, 2}, {u"zone_id"_s, 301}})
                     .isEmpty());
        const qint64 uid = logIn(u"13800138000"_s);
        QCOMPARE(uid, 10001);
        SceneCard* card = sceneCard(u"3"_s);
        QVERIFY(card);
        QTRY_COMPARE_WITH_TIMEOUT(card->findChild<QPushButton*>(u"mainButton"_s)->text(), u"重新连接"_s, slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(visibleButton(queuePanel(), u"queueLogout"_s), slowMs);
        const QJsonObject refuse{{u"path"_s, u"releaseresource"_s}, {u"kind"_s, u"code"_s}, {u"code"_s, 5000}};
        QVERIFY(!m_world->sim.admin(u"fault"_s, refuse).isEmpty());

        QPointer<ConfirmDialog> dialog;
        if (from == u"card"_s) {
            QTest::mouseClick(card->findChild<QPushButton*>(u"cancelButton"_s), Qt::LeftButton);
            dialog = m_window->findChild<LogoutDialog*>(u"logoutDialogHome"_s);
        } else if (from == u"panel"_s) {
            QTest::mouseClick(visibleButton(queuePanel(), u"queueLogout"_s), Qt::LeftButton);
            dialog = m_window->findChild<LogoutDialog*>(u"logoutDialogQueue"_s);
        } else {
            QTest::mouseClick(m_window->findChild<QPushButton*>(u"logout"_s), Qt::LeftButton);
            dialog = m_window->homePage()->homeStateKey()->openDialog();
        }
        QVERIFY(dialog);
        QVERIFY(waitForThrottle(slowMs));
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);

        QPointer<EndFailedDialog> asked;
        if (from == u"logout"_s) {
            QTRY_VERIFY_WITH_TIMEOUT((asked = m_window->findChild<EndFailedDialog*>()), slowMs);
            QVERIFY(loggedIn());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(m_world->logText().contains(u"LogoutDialog release err"_s), slowMs);
            QVERIFY(dialog && dialog->findChild<QPushButton*>(u"confirm"_s)->isEnabled());
            QVERIFY2(!m_calls.join(u'|').contains(u"kill"_s), qPrintable(m_calls.join(u'|')));
        }
        // Still held, and still shown as held after further polls.
        QTest::qWait(1000);
        QCOMPARE(simUser(uid).value(u"res_state"_s).toInt(), 2);
        QCOMPARE(card->findChild<QPushButton*>(u"mainButton"_s)->text(), u"重新连接"_s);
        QVERIFY(card->findChild<QPushButton*>(u"cancelButton"_s)->isVisible());
        QVERIFY(visibleButton(queuePanel(), u"queueLogout"_s));

        QVERIFY(!m_world->sim.admin(u"fault"_s, {{u"clear"_s, true}}).isEmpty());
        QVERIFY(waitForThrottle(slowMs));
        if (asked)
            QTest::mouseClick(asked->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(simUser(uid).value(u"res_state"_s).toInt(), 0, slowMs);
        QVERIFY(released(uid, 301));
        if (from == u"logout"_s) {
            QTRY_VERIFY_WITH_TIMEOUT(!loggedIn(), slowMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(card->findChild<QPushButton*>(u"mainButton"_s)->text(), u"立即进入"_s, slowMs);
            QTRY_VERIFY_WITH_TIMEOUT(!dialog, slowMs);
        }
    }

private:
    // The product's kill ends every streaming client on the machine: the
    // test waits until no other test run has one running, and keeps them
    // from starting any until it ends.
    bool useTheRealKillByName()
    {
        m_clientsLock.reset();
        m_clientsLock.emplace(StreamingClientLock::Mode::Exclusive, 600000);
        m_killByName = m_clientsLock->isLocked();
        return m_killByName;
    }

    // Logs in through the window's QR code as the account with that phone;
    // returns its uid once the home page shows.
    qint64 logIn(const QString& phone)
    {
        m_window = std::make_unique<MainWindow>();
        RootController* controller = root();
        controller->setIntervals(
            {.qrTickMs = 1000, .loginPollMs = 200, .userPollMs = 300, .pushStartDelayMs = 100, .newQrDelayMs = 100});
        RootServices services;
        services.killFlow = [this](const QString& reason) {
            m_calls << u"kill: "_s + reason;
            if (m_killByName)
                killFlow(reason);
            else
                killFlow(reason, &ChildProcessKiller::killOwnStreamingClients);
        };
        services.launchFlow = [this](const QJsonObject& body) {
            m_calls << u"launch"_s;
            launchFlow(body, [this](const QString& message) { m_calls << u"refused: "_s + message; });
        };
        MainWindow* window = m_window.get();
        services.checkAndBind = [window](QJsonObject record) { return WechatBindUtil::checkAndBind(window, record); };
        m_window->homePage()->setServices(services, [] { DllMessage::instance().fmDestroyServer(); });
        m_window->present();
        controller->start();
        if (!QTest::qWaitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, slowMs))
            return 0;
        const qint64 uid = m_world->scan(phone);
        if (!QTest::qWaitFor([this] { return loggedIn() && m_window->homePage()->homeStateKey(); }, slowMs))
            return 0;
        return uid;
    }

    RootController* root() const { return m_window->homePage()->controller(); }
    int resState() const { return int(root()->userRecord().value(u"res_state"_s).toInteger(-1)); }

    QueuePanel* queuePanel() const { return m_window->findChild<QueuePanel*>(); }

    SceneCard* sceneCard(const QString& sceneType) const
    {
        HomePage* page = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (page = m_window->findChild<HomePage*>()) && page->board()->card(sceneType); }, slowMs))
            return nullptr;
        return page->board()->card(sceneType);
    }

    static ZoneCard* zoneCard(Region* region, const QString& alias)
    {
        for (ZoneCard* card : region->zoneGrid()->cards()) {
            if (card->alias() == alias && card->isVisible())
                return card;
        }
        return nullptr;
    }

    void advanceMinutes(double minutes)
    {
        QVERIFY(!m_world->sim.admin(u"advance"_s, {{u"minutes"_s, minutes}}).isEmpty());
    }

    QJsonObject simUser(qint64 uid) const
    {
        const QJsonArray users = m_world->sim.adminGet(u"state"_s).value(u"users"_s).toArray();
        for (const QJsonValue& user : users) {
            if (user.toObject().value(u"uid"_s).toInteger() == uid)
                return user.toObject();
        }
        return {};
    }

    // The user released the machine of that zone (not the simulator).
    bool released(qint64 uid, qint64 zone) const
    {
        const QJsonArray events = m_world->sim.adminGet(u"events"_s).value(u"events"_s).toArray();
        for (const QJsonValue& value : events) {
            const QJsonObject event = value.toObject();
            if (event.value(u"kind"_s).toString() == u"released"_s && event.value(u"uid"_s).toInteger() == uid
                && event.value(u"zone_id"_s).toInteger() == zone && event.value(u"reason"_s).toString() == u"user"_s)
                return true;
        }
        return false;
    }

    // The stand-in's arguments against what the service gives for this flow
    // now (start_flow again, as the client sent it), option by option.
    void verifyCommandLine(const QStringList& arguments, qint64 uid, qint64 zone)
    {
        const QString netType = PreferenceStore::instance().text(PrefKey::net_type);
        const QJsonObject answer = m_world->sim.call(u"queryresource"_s,
                                                     {{u"zone_id"_s, zone}, {u"net_type"_s, netType.toInt()}},
                                                     GlobalNotify::instance().token(), uid);
        QCOMPARE(SimProcess::code(answer), 0);
        const QJsonObject body = answer.value(u"body"_s).toObject();
        const QString bitRate = GlobalNotify::instance().bitRate();
        QVERIFY2(bitRate.count(u'-') == 1, qPrintable(bitRate));
        const auto expected = expectedOptions(body, *DllMessage::instance().listenPort(), bitRate);
        QCOMPARE(expected.size(), 22);
        QCOMPARE(arguments.size(), 2 * expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(arguments.at(2 * i), u"-"_s + expected.at(i).first);
            QCOMPARE(arguments.at(2 * i + 1), expected.at(i).second);
        }
        QVERIFY(!expected.at(2).second.isEmpty()); // a flow id
        QVERIFY(!expected.at(3).second.isEmpty()); // ports
    }

    QString m_previousFolder;
    std::unique_ptr<RootWorld> m_world;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_calls;
    int m_heartbeats = 0;
    std::optional<StreamingClientLock> m_clientsLock;
    bool m_killByName = false;
};

HALVANE_TEST(FlowJourneyTest);

#include "tst_flow_journey.moc"
