#include "test_registry.h"

#include "child_process_killer.h"
#include "root_world.h"
#include "streaming_client_lock.h"
#include "streaming_clients.h"
#include "throttle_wait.h"

#include "core/state/global_notify.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/request/request_layer.h"
#include "stream/dll_message.h"
#include "stream/flow_launcher.h"
#include "ui/flow/logout_dialog.h"
#include "ui/flow/wait_dialog.h"
#include "ui/flow/wechat_bind_util.h"
#include "ui/frame/home.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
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
#include "ui/widgets/digit_tiles.h"
#include "ui/widgets/pop_window_dialog.h"
#include "ui/widgets/popup_close_icon.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Generous: polls, the stand-in's start and the simulator share two busy cores.
constexpr int slowMs = 20000;
// A late answer waits until the test clears its switch; the time-outs are
// only there so that a failing row does not hang.
constexpr int heldMs = 25000;
constexpr int requestTimeoutMs = 40000;

// What the user or the service does while an answer is held back.
enum class MoveOn {
    NewerPoll,        // the machine becomes ready; a newer poll overtakes the held one
    ZonePageClosed,   // the zone page (and its waiting dialog) closes, another opens
    MachineEnded,     // the user ends the machine the launch asked start_flow for
    LoggedOut,        // the user logs out while a poll is under way
    LoggedOutAtLogin, // the user logs out at once; scan checks asked before are under way
    ShutdownTwice,    // no late answer: the service's end of the machine arrives twice
};

QPushButton* buttonWithText(QWidget* root, const QString& text)
{
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(MoveOn)

// Answers that arrive out of order, after the user moved on, or twice,
// through the whole window against korvi-sim. Its `late` switch runs the
// endpoint when the request arrives and sends that moment's answer later,
// so the client holds a true but outdated answer. Each row names what is
// current when the answer lands, and after the next polls nothing else may
// be shown: not an older state, not a launch for a released machine, not a
// login that was left.
class LateAnswersTest : public QObject {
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
        m_clientsLock.emplace(StreamingClientLock::Mode::Shared, 600000);
        QVERIFY2(m_clientsLock->isLocked(), "another test run kept the streaming clients' lock");
        m_world = std::make_unique<RootWorld>(QStringList{u"--quiet"_s});
        QVERIFY(m_world->ready);
        QVERIFY(!m_world->sim.admin(u"clock"_s, {{u"paused"_s, true}}).isEmpty());
        // Held answers must still be awaited when they land.
        RequestLayer::shared().setTimeout(requestTimeoutMs);
        m_calls.clear();
        m_states.clear();
        m_steppedBack = false;
        m_loginStates.clear();
        m_leftLogin = false;
        m_revived = false;
        m_recordAfterLogout = false;
        DllMessage& bridge = DllMessage::instance();
        bridge.fmDestroyServer();
        bridge.setServerPort(0);
        bridge.init();
        QVERIFY(bridge.serverHandle() != 0);
    }

    void cleanup()
    {
        m_window.reset();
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
        QTRY_VERIFY_WITH_TIMEOUT(!DllMessage::instance().watchdogActive(), 10000);
        DllMessage::instance().fmDestroyServer();
    }

    void onlyTheCurrentStateStays_data()
    {
        QTest::addColumn<MoveOn>("moveOn");
        // The machine the simulator holds for the user before the login: state and zone (0: none).
        QTest::addColumn<int>("heldState");
        QTest::addColumn<int>("heldZone");
        // The endpoint answered late (empty: none); its answers wait until the row lets them land.
        QTest::addColumn<QString>("latePath");
        // The zone card chosen on the zone page.
        QTest::addColumn<QString>("zone");
        // What is current once the late answer has landed: logged in or not,
        // the resource state (-1: no record), the streaming clients started
        // and still running.
        QTest::addColumn<bool>("loggedInAfter");
        QTest::addColumn<int>("resStateAfter");
        QTest::addColumn<int>("launches");
        QTest::addColumn<int>("running");

        QTest::newRow("user polls cross: the older record never returns")
            << MoveOn::NewerPoll << 4 << 102 << u"getuserinfo"_s << QString() << true << 6 << 1 << 1;
        QTest::newRow("apply answered after the zone page closed")
            << MoveOn::ZonePageClosed << 0 << 0 << u"applyresource"_s << u"101-1"_s << true << 1 << 0 << 0;
        QTest::newRow("apply answered after the waiting dialog and the zone page closed")
            << MoveOn::ZonePageClosed << 0 << 0 << u"applyresource"_s << u"102-1"_s << true << 4 << 0 << 0;
        QTest::newRow("start_flow answered after the machine was ended")
            << MoveOn::MachineEnded << 2 << 301 << u"queryresource"_s << QString() << true << 0 << 0 << 0;
        QTest::newRow("user record answered after logout")
            << MoveOn::LoggedOut << 0 << 0 << u"getuserinfo"_s << QString() << false << -1 << 0 << 0;
        QTest::newRow("scan checks answered after logout")
            << MoveOn::LoggedOutAtLogin << 0 << 0 << u"checkwxqrcodeinfo"_s << QString() << false << -1 << 0 << 0;
        QTest::newRow("end of service pushed twice")
            << MoveOn::ShutdownTwice << 2 << 301 << QString() << QString() << true << 0 << 1 << 0;
    }

    void onlyTheCurrentStateStays()
    {
        QFETCH(MoveOn, moveOn);
        QFETCH(int, heldState);
        QFETCH(int, heldZone);
        QFETCH(QString, latePath);
        QFETCH(QString, zone);
        QFETCH(bool, loggedInAfter);
        QFETCH(int, resStateAfter);
        QFETCH(int, launches);
        QFETCH(int, running);
        if (heldState != 0)
            QVERIFY(hold(heldState, heldZone));
        m_late = QJsonObject{{u"path"_s, latePath}, {u"kind"_s, u"late"_s}, {u"delay_ms"_s, heldMs}};

        if (moveOn == MoveOn::LoggedOutAtLogin) {
            QVERIFY(logInWhileScanChecksAreHeld());
            logOut();
        } else {
            QVERIFY(logIn());
            QTRY_COMPARE_WITH_TIMEOUT(resState(), heldState, slowMs);
            moveOnWhileLate(moveOn, zone);
        }
        if (QTest::currentTestFailed())
            return;

        // Everything the switch held is still on its way; now it lands, then the next polls.
        const QList<qint64> held = faultedRequests(latePath);
        for (const qint64 seq : held)
            QVERIFY(!lateAnswerSent(seq));
        if (!latePath.isEmpty())
            QVERIFY(!m_world->sim.admin(u"fault"_s, {{u"clear"_s, true}, {u"path"_s, latePath}}).isEmpty());
        for (const qint64 seq : held)
            QTRY_VERIFY_WITH_TIMEOUT(lateAnswerSent(seq), slowMs);
        waitForNextPolls(loggedInAfter);

        QCOMPARE(loggedIn(), loggedInAfter);
        QCOMPARE(resState(), resStateAfter);
        QCOMPARE(m_calls.count(u"launch"_s), launches);
        QCOMPARE(runningStreamingClients().size(), running);
        QVERIFY2(!m_steppedBack, qPrintable(m_states.join(u',')));
        if (loggedInAfter) {
            QCOMPARE(simUser().value(u"res_state"_s).toInt(), resStateAfter);
            QCOMPARE(root()->userRecord().value(u"zone_id"_s).toInteger(), simUser().value(u"zone_id"_s).toInteger());
            afterLanding(moveOn, zone);
        } else {
            // Nothing of the login that was left came back, not even for a moment.
            QVERIFY2(m_leftLogin && !m_revived, qPrintable(m_loginStates.join(u',')));
            QVERIFY(!m_recordAfterLogout);
            QVERIFY(m_window->homePage()->login());
            QVERIFY(!m_window->homePage()->homeStateKey());
            QCOMPARE(root()->userRecord().value(u"uid"_s).toInteger(0), 0);
            QCOMPARE(PreferenceStore::instance().integer(PrefKey::uid, 0), qint64(0));
            QVERIFY(GlobalNotify::instance().token().isEmpty());
        }
    }

private:
    void moveOnWhileLate(MoveOn moveOn, const QString& zone)
    {
        switch (moveOn) {
        case MoveOn::NewerPoll:
            return newerPollOvertakes();
        case MoveOn::ZonePageClosed:
            return zonePageClosesWhileApplying(zone);
        case MoveOn::MachineEnded:
            return machineEndsWhileStartFlowIsAsked();
        case MoveOn::LoggedOut:
            QVERIFY(!m_world->sim.admin(u"fault"_s, once(m_late)).isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(!faultedRequests(u"getuserinfo"_s).isEmpty(), slowMs);
            return logOut();
        case MoveOn::ShutdownTwice:
            return shutdownPushedTwice();
        case MoveOn::LoggedOutAtLogin:
            return;
        }
    }

    // What a row shows once its late answer has landed, besides the state.
    void afterLanding(MoveOn moveOn, const QString& zone)
    {
        if (moveOn == MoveOn::ZonePageClosed) {
            // The page the user opened since stays, nothing else opened.
            QVERIFY(m_otherPage && m_otherPage->isVisible());
            QVERIFY(navigation()->isShown(Popup::region));
            QCOMPARE(m_window->findChildren<Region*>().size(), 1);
            QVERIFY(!m_window->findChild<WaitDialog*>());
            if (zone.startsWith(u"102"_s)) {
                // The panel shows the place the service gives now.
                const QString place = QString::number(simUser().value(u"queue_no"_s).toInt());
                QTRY_COMPARE_WITH_TIMEOUT(
                    queuePanel()->findChild<DigitTiles*>(u"positionTiles"_s)->digits().join(QString()), place, slowMs);
            }
        } else if (moveOn == MoveOn::MachineEnded || moveOn == MoveOn::ShutdownTwice) {
            QTRY_COMPARE_WITH_TIMEOUT(sceneCard(u"3"_s)->findChild<QPushButton*>(u"mainButton"_s)->text(),
                                      u"立即进入"_s, slowMs);
        }
    }

    // Queued in 102, a poll is held back; the machine becomes ready and the
    // next poll says so: the panel starts the streaming client once, and the
    // held record (still queued) must not undo it, or the next ready record
    // would start a second one. Every later poll delivers the same ready
    // record again, and starts nothing more.
    void newerPollOvertakes()
    {
        QTRY_VERIFY_WITH_TIMEOUT(queuePanel()->findChild<DigitTiles*>(u"positionTiles"_s)->isVisible(), slowMs);
        QVERIFY(!m_world->sim.admin(u"fault"_s, once(m_late)).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!faultedRequests(u"getuserinfo"_s).isEmpty(), slowMs);
        QVERIFY(hold(6, 102));
        QTRY_COMPARE_WITH_TIMEOUT(runningStreamingClients().size(), 1, slowMs);
        QCOMPARE(m_calls.count(u"launch"_s), 1);
    }

    // The zone is confirmed and the application is on its way; the user
    // closes the zone page (the waiting dialog closed with its "立即进入")
    // and opens the one of another scene. The answer must not close that
    // page nor open anything: the application stands, the records show it.
    void zonePageClosesWhileApplying(const QString& alias)
    {
        Region* region = openZonePage(u"1"_s);
        QVERIFY(region);
        ZoneCard* card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = zoneCard(region, alias)) != nullptr, slowMs);
        QTest::mouseClick(card, Qt::LeftButton);
        for (QRadioButton* radio : region->findChildren<QRadioButton*>()) {
            if (radio->text() == u"金币"_s)
                QTest::mouseClick(radio, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(region->confirmButton()->isEnabled(), slowMs);
        QVERIFY(!m_world->sim.admin(u"fault"_s, once(m_late)).isEmpty());
        QTest::mouseClick(region->confirmButton(), Qt::LeftButton);
        if (alias.startsWith(u"102"_s)) {
            WaitDialog* wait = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((wait = m_window->findChild<WaitDialog*>()) != nullptr, slowMs);
            QTest::mouseClick(buttonWithText(wait, u"立即进入"_s), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!faultedRequests(u"applyresource"_s).isEmpty(), slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->findChild<WaitDialog*>(), slowMs);
        QTest::mouseClick(region->findChild<PopupCloseIcon*>(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!navigation()->isShown(Popup::region), slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->findChild<Region*>(), slowMs);
        m_otherPage = openZonePage(u"2"_s);
        QVERIFY(m_otherPage);
    }

    // In use in 301: "重新连接" asks start_flow, which is held back; the user
    // ends the machine meanwhile. The answer names a machine that is no
    // longer the user's: nothing may start.
    void machineEndsWhileStartFlowIsAsked()
    {
        SceneCard* card = sceneCard(u"3"_s);
        QVERIFY(card);
        QTRY_COMPARE_WITH_TIMEOUT(card->findChild<QPushButton*>(u"mainButton"_s)->text(), u"重新连接"_s, slowMs);
        QVERIFY(!m_world->sim.admin(u"fault"_s, once(m_late)).isEmpty());
        QVERIFY(waitForThrottle(slowMs));
        QTest::mouseClick(card->findChild<QPushButton*>(u"mainButton"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!faultedRequests(u"queryresource"_s).isEmpty(), slowMs);
        QVERIFY(waitForThrottle(slowMs));
        QTest::mouseClick(card->findChild<QPushButton*>(u"cancelButton"_s), Qt::LeftButton);
        auto* dialog = m_window->findChild<LogoutDialog*>(u"logoutDialogHome"_s);
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(simUser().value(u"res_state"_s).toInt(), 0, slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->findChild<LogoutDialog*>(), slowMs);
    }

    // In use in 301 with its streaming client running; the service ends the
    // machine and its SHUTDOWN arrives twice: the client ends and nothing
    // starts again.
    void shutdownPushedTwice()
    {
        SceneCard* card = sceneCard(u"3"_s);
        QVERIFY(card);
        QTRY_COMPARE_WITH_TIMEOUT(card->findChild<QPushButton*>(u"mainButton"_s)->text(), u"重新连接"_s, slowMs);
        QVERIFY(waitForThrottle(slowMs));
        QTest::mouseClick(card->findChild<QPushButton*>(u"mainButton"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(runningStreamingClients().size(), 1, slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(simUser().value(u"push_connected"_s).toBool(), slowMs);
        const QJsonObject shutdown{{u"uid"_s, 10001}, {u"type"_s, 1}};
        // The first ends the machine (and pushes), the second is the same frame again.
        QVERIFY(m_world->sim.admin(u"push"_s, shutdown).value(u"ok"_s).toBool());
        QCOMPARE(m_world->sim.admin(u"push"_s, shutdown).value(u"sent"_s).toInt(), 1);
        // Both frames are handled. Each writes its line twice (the frame's and the kill's own), so an
        // exact count would only hold between the two frames: the row judges the outcome instead.
        QTRY_VERIFY_WITH_TIMEOUT(m_world->logText().count(u"WEBSOCKET SHUTDOWN Kill FM"_s) >= 2, slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(runningStreamingClients().isEmpty(), slowMs);
    }

    bool hold(int state, int zone)
    {
        const QJsonObject body{{u"uid"_s, 10001}, {u"action"_s, u"hold"_s}, {u"state"_s, state}, {u"zone_id"_s, zone}};
        return m_world->sim.admin(u"resource"_s, body).value(u"ok"_s).toBool();
    }

    static QJsonObject once(QJsonObject fault)
    {
        fault.insert(u"count"_s, 1);
        return fault;
    }

    // Logs in through the window's QR code as 10001; true once the home page shows.
    bool logIn()
    {
        if (!openWindow())
            return false;
        if (m_world->scan(u"13800138000"_s) != 10001)
            return false;
        return QTest::qWaitFor([this] { return loggedIn() && m_window->homePage()->homeStateKey(); }, slowMs);
    }

    // The same, but the scan checks asked after the scan are held back; the
    // login goes through once the switch lets later checks answer at once.
    bool logInWhileScanChecksAreHeld()
    {
        if (!openWindow())
            return false;
        if (!m_world->sim.admin(u"fault"_s, m_late).value(u"ok"_s).toBool())
            return false;
        const qsizetype heldBefore = faultedRequests(u"checkwxqrcodeinfo"_s).size();
        if (m_world->scan(u"13800138000"_s) != 10001)
            return false;
        // Two checks asked after the scan: their answers carry the login.
        if (!QTest::qWaitFor([&] { return faultedRequests(u"checkwxqrcodeinfo"_s).size() >= heldBefore + 2; }, slowMs))
            return false;
        // Replaced, not cleared: what is held stays held.
        const QJsonObject prompt{{u"path"_s, u"checkwxqrcodeinfo"_s}, {u"kind"_s, u"delay"_s}, {u"delay_ms"_s, 0}};
        if (!m_world->sim.admin(u"fault"_s, prompt).value(u"ok"_s).toBool())
            return false;
        return QTest::qWaitFor([this] { return loggedIn() && m_window->homePage()->homeStateKey(); }, slowMs);
    }

    bool openWindow()
    {
        m_window = std::make_unique<MainWindow>();
        RootController* controller = root();
        controller->setIntervals(
            {.qrTickMs = 1000, .loginPollMs = 200, .userPollMs = 300, .pushStartDelayMs = 100, .newQrDelayMs = 100});
        RootServices services;
        services.killFlow = [this](const QString& reason) {
            m_calls << u"kill: "_s + reason;
            killFlow(reason, &ChildProcessKiller::killOwnStreamingClients);
        };
        services.launchFlow = [this](const QJsonObject& body) {
            m_calls << u"launch"_s;
            launchFlow(body, [this](const QString& message) { m_calls << u"refused: "_s + message; });
        };
        MainWindow* window = m_window.get();
        services.checkAndBind = [window](QJsonObject record) { return WechatBindUtil::checkAndBind(window, record); };
        m_window->homePage()->setServices(services, [] { DllMessage::instance().fmDestroyServer(); });
        connect(controller->sessionWatch(), &SessionWatch::userRecordChanged, this, [this] { noteRecord(); });
        connect(&GlobalNotify::instance(), &GlobalNotify::changed, m_window.get(), [this] { noteLoginState(); });
        m_window->present();
        controller->start();
        return QTest::qWaitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, slowMs);
    }

    // The side menu's logout, confirmed.
    void logOut()
    {
        QPushButton* logout = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((logout = m_window->findChild<QPushButton*>(u"logout"_s)) != nullptr, slowMs);
        QTest::mouseClick(logout, Qt::LeftButton);
        PopWindowDialog* dialog = m_window->homePage()->homeStateKey()->openDialog();
        QVERIFY(dialog);
        QVERIFY(waitForThrottle(slowMs));
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!loggedIn() && m_window->homePage()->login(), slowMs);
    }

    // Every record the root takes; one that steps back from ready (or in
    // use) to queued or preparing is a stale one.
    void noteRecord()
    {
        if (m_leftLogin && root()->userRecord().value(u"uid"_s).toInteger(0) != 0)
            m_recordAfterLogout = true;
        const int state = resState();
        const int before = m_states.isEmpty() ? -1 : m_states.constLast().toInt();
        if ((before == 6 || before == 2) && (state == 4 || state == 1))
            m_steppedBack = true;
        m_states << QString::number(state);
    }

    void noteLoginState()
    {
        const QString state = GlobalNotify::instance().loginState();
        if (m_loginStates.isEmpty() || m_loginStates.constLast() != state)
            m_loginStates << state;
        if (state == LOGIN_STATE::LOGIN_AUTH && m_leftLogin)
            m_revived = true;
        if (state == LOGIN_STATE::NOT_LOGIN && m_loginStates.contains(QString(LOGIN_STATE::LOGIN_AUTH)))
            m_leftLogin = true;
    }

    // Two user polls answered (logged in), or two scan checks sent (logged out).
    void waitForNextPolls(bool loggedInNow)
    {
        if (loggedInNow) {
            const int seen = m_states.size();
            QTRY_VERIFY_WITH_TIMEOUT(m_states.size() >= seen + 2, slowMs);
            return;
        }
        const qsizetype asked = requests(u"checkwxqrcodeinfo"_s).size();
        QTRY_VERIFY_WITH_TIMEOUT(requests(u"checkwxqrcodeinfo"_s).size() >= asked + 2, slowMs);
        // The last of them answered too.
        QTest::qWait(400);
    }

    QJsonArray requests(const QString& endpoint) const
    {
        return m_world->sim.adminGet(u"requests?path="_s + endpoint).value(u"requests"_s).toArray();
    }

    // The journal's numbers of the requests that the late switch held back.
    QList<qint64> faultedRequests(const QString& endpoint) const
    {
        QList<qint64> seqs;
        if (endpoint.isEmpty())
            return seqs;
        for (const QJsonValue& request : requests(endpoint)) {
            if (request[u"fault"_s] == u"late"_s)
                seqs << request[u"seq"_s].toInteger();
        }
        return seqs;
    }

    bool lateAnswerSent(qint64 requestSeq) const
    {
        const QJsonArray events = m_world->sim.adminGet(u"events"_s).value(u"events"_s).toArray();
        for (const QJsonValue& event : events) {
            if (event[u"kind"_s] == u"late_answer"_s && event[u"request_seq"_s].toInteger() == requestSeq)
                return true;
        }
        return false;
    }

    QJsonObject simUser() const
    {
        const QJsonArray users = m_world->sim.adminGet(u"state"_s).value(u"users"_s).toArray();
        for (const QJsonValue& user : users) {
            if (user[u"uid"_s].toInteger() == 10001)
                return user.toObject();
        }
        return {};
    }

    RootController* root() const { return m_window->homePage()->controller(); }
    int resState() const { return int(root()->userRecord().value(u"res_state"_s).toInteger(-1)); }
    QueuePanel* queuePanel() const { return m_window->findChild<QueuePanel*>(); }
    HomeNavigation* navigation() const { return m_window->homePage()->homeStateKey()->model()->navigation(); }

    SceneCard* sceneCard(const QString& sceneType) const
    {
        HomePage* page = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (page = m_window->findChild<HomePage*>()) && page->board()->card(sceneType); }, slowMs))
            return nullptr;
        return page->board()->card(sceneType);
    }

    // The zone page of a scene, from its card's zone row.
    Region* openZonePage(const QString& sceneType) const
    {
        SceneCard* card = sceneCard(sceneType);
        if (!card)
            return nullptr;
        QTest::mouseClick(card->findChild<QPushButton*>(u"zoneRow"_s), Qt::LeftButton);
        Region* region = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] { return (region = m_window->findChild<Region*>()) && region->isVisible(); }, slowMs);
        return shown ? region : nullptr;
    }

    static ZoneCard* zoneCard(Region* region, const QString& alias)
    {
        for (ZoneCard* card : region->zoneGrid()->cards()) {
            if (card->alias() == alias && card->isVisible())
                return card;
        }
        return nullptr;
    }

    QString m_previousFolder;
    std::unique_ptr<RootWorld> m_world;
    std::unique_ptr<MainWindow> m_window;
    std::optional<StreamingClientLock> m_clientsLock;
    QJsonObject m_late;
    QPointer<Region> m_otherPage;
    QStringList m_calls;
    QStringList m_states;
    bool m_steppedBack = false;
    QStringList m_loginStates;
    // Logged out, and afterwards a record of the user was taken.
    bool m_leftLogin = false;
    bool m_revived = false;
    bool m_recordAfterLogout = false;
};

HALVANE_TEST(LateAnswersTest);

#include "tst_late_answers.moc"
