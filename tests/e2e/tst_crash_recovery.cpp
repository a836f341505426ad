#include "test_registry.h"

#include "client_process.h"
#include "client_world.h"
#include "private_program_folder.h"
#include "sim_process.h"
#include "streaming_client_lock.h"

#include "core/codes/logout_type.h"
#include "core/helpers/throttle.h"
#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/flow/logout_dialog.h"
#include "ui/frame/home.h"
#include "ui/pay/charge_page.h"
#include "ui/queue/queue_panel.h"
#include "ui/scenes/home_page.h"
#include "ui/scenes/scene_board.h"
#include "ui/scenes/scene_card.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_home_page.h"
#include "ui/shell/root_controller.h"
#include "ui/shell/session_watch.h"
#include "ui/store/coin_card.h"
#include "ui/store/goods_grid.h"
#include "ui/store/goods_page.h"
#include "ui/widgets/digit_tiles.h"

#include <QDir>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Generous: two clients, the simulator and the other runs share two cores.
constexpr int slowMs = 30000;
constexpr qint64 kUid = 10001;
const QString kPhone = QStringLiteral("13800138000");

bool loggedIn()
{
    return GlobalNotify::instance().loginState() == LOGIN_STATE::LOGIN_AUTH;
}

QPushButton* visibleButton(QWidget* root, const QString& name)
{
    for (QPushButton* button : root->findChildren<QPushButton*>(name)) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

} // namespace

// Crashes: the real client is killed with SIGKILL while its user is queued
// or in use, and the next start (in this process, on the same preference
// file and credential entry) logs in by itself, shows the machine as the
// service holds it and ends it. The simulator is killed while a payment
// waits, and comes back from its state file on the same ports with the
// order, which is then paid and seen by the client.
class CrashRecoveryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!SimProcess::available() || !QFile::exists(ClientProcess::distDir() + u"/halvane"_s))
            QSKIP("the program folder lacks the client or the simulator");
    }

    void init()
    {
        m_kills.clear();
        m_home = std::make_unique<QTemporaryDir>();
        m_stateDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid() && m_stateDir->isValid());
        const quint16 base = SimProcess::freePortBase();
        QVERIFY(base != 0);
        m_sim = std::make_unique<SimProcess>();
        QVERIFY(m_sim->startOnPorts(base, {u"--state"_s, m_stateDir->filePath(u"sim-state.json"_s)}));
    }

    void cleanup()
    {
        m_window.reset();
        m_client.reset();
        m_sim.reset();
        SharedSingletons::reset();
        m_home.reset();
        m_stateDir.reset();
    }

    void killedClientComesBack_data()
    {
        QTest::addColumn<int>("heldState");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("panelTitle");
        QTest::addColumn<QString>("endButton");
        QTest::newRow("queued") << 4 << 102 << u"华南二区 排队中..."_s << u"cancelQueue"_s;
        QTest::newRow("in use") << 2 << 301 << u"上海办公区 使用中..."_s << u"queueLogout"_s;
    }

    void killedClientComesBack()
    {
        QFETCH(int, heldState);
        QFETCH(int, zone);
        QFETCH(QString, panelTitle);
        QFETCH(QString, endButton);
        if (heldState == 4)
            QVERIFY(m_sim->admin(u"zone"_s, {{u"zone_id"_s, 102}, {u"waiting"_s, 41}}).value(u"ok"_s).toBool());

        // Last time the user logged in choosing automatic login and closed the window.
        chooseAutomaticLoginAndCloseTheWindow();
        if (m_noCredentialStore)
            QSKIP("no credential store: automatic login is off by design");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(hold(heldState, zone));

        // The real client starts, logs in by itself and sees the machine; then it is killed.
        {
            std::optional<StreamingClientLock> lock;
            lock.emplace(StreamingClientLock::Mode::Exclusive, 600000);
            QVERIFY2(lock->isLocked(), "another test run kept the streaming clients' lock");
            PrivateProgramFolder folder(clientConfig());
            QVERIFY(folder.isReady());
            ClientProcess client(*m_home, folder.path());
            client.process().setStandardErrorFile(m_home->filePath(u"client-console.txt"_s));
            const qint64 startedAt = lastSeq();
            QVERIFY(client.start().waitForStarted(slowMs));
            QTRY_VERIFY_WITH_TIMEOUT(answered(u"checklogin"_s, startedAt) >= 1, slowMs);
            const qint64 loggedInAt = lastSeq();
            QTRY_VERIFY_WITH_TIMEOUT(answered(u"getuserinfo"_s, loggedInAt) >= 2, slowMs);
            const QString seen = u"\"res_state\":%1"_s.arg(heldState);
            QTRY_VERIFY_WITH_TIMEOUT(folder.logText().contains(seen), slowMs);
            QVERIFY(folder.logText().contains(u"用户自动登录 ---> 10001"_s));
            client.process().kill();
            QVERIFY(client.process().waitForFinished(slowMs));
            QCOMPARE(client.process().exitStatus(), QProcess::CrashExit);
        }
        QCOMPARE(simUser().value(u"res_state"_s).toInt(), heldState);

        // The next start.
        const qint64 restartedAt = lastSeq();
        openWindowOnTheSameLogin();
        QTRY_VERIFY_WITH_TIMEOUT(loggedIn() && m_window->homePage()->homeStateKey(), slowMs);
        QCOMPARE(answered(u"checklogin"_s, restartedAt), 1);
        QVERIFY(m_client->logText().contains(u"用户自动登录 ---> 10001"_s));
        QueuePanel* panel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (panel = m_window->findChild<QueuePanel*>()) != nullptr && panel->accessibleName() == panelTitle, slowMs);
        if (heldState == 4) {
            const QString place = QString::number(simUser().value(u"queue_no"_s).toInt());
            QTRY_COMPARE_WITH_TIMEOUT(panel->findChild<DigitTiles*>(u"positionTiles"_s)->digits().join(QString()),
                                      place, slowMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(sceneCard(u"3"_s)->findChild<QPushButton*>(u"mainButton"_s)->text(),
                                      u"重新连接"_s, slowMs);
        }

        // And it ends it.
        QPushButton* end = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((end = visibleButton(panel, endButton)) != nullptr, slowMs);
        QTest::mouseClick(end, Qt::LeftButton);
        auto* dialog = m_window->findChild<LogoutDialog*>(u"logoutDialogQueue"_s);
        QVERIFY(dialog);
        // The program-wide lock of end confirmations may still be held by the last test.
        QTRY_VERIFY_WITH_TIMEOUT(!throttleLocked(), slowMs);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(simUser().value(u"res_state"_s).toInt(), 0, slowMs);
        QVERIFY(releasedByUser(zone));
        QTRY_VERIFY_WITH_TIMEOUT(!panel->findChild<QWidget*>(u"title"_s)->isVisible(), slowMs);
    }

    // The order the service acknowledged (its payment code shown) outlives a
    // SIGKILL of the service: back from its state file on the same ports it
    // still waits, is paid, credits the coins, and the client sees them.
    void acknowledgedOrderSurvivesTheService()
    {
        chooseAutomaticLoginAndCloseTheWindow();
        if (m_noCredentialStore)
            QSKIP("no credential store: automatic login is off by design");
        if (QTest::currentTestFailed())
            return;
        openWindowOnTheSameLogin();
        QTRY_VERIFY_WITH_TIMEOUT(loggedIn() && m_window->homePage()->homeStateKey(), slowMs);
        const qint64 coinBefore = simUser().value(u"coin"_s).toInteger();
        QTRY_COMPARE_WITH_TIMEOUT(root()->userRecord().value(u"coin"_s).toInteger(), coinBefore, slowMs);

        QTest::mouseClick(m_window->findChild<QWidget*>(u"sideMenuItem1"_s), Qt::LeftButton);
        GoodsPage* store = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((store = m_window->findChild<GoodsPage*>()) && store->isVisible()
                                     && !store->coinGrid()->cards().isEmpty(),
                                 slowMs);
        auto* coinCard = qobject_cast<CoinCard*>(store->coinGrid()->cards().first());
        QVERIFY(coinCard);
        QTest::mouseClick(coinCard->priceButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(answered(u"nativeprepay"_s, 0) == 1, slowMs);
        const QStringList waiting = waitingOrders();
        QCOMPARE(waiting.size(), 1);
        const QString orderId = waiting.first();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->findChild<ChargePage*>(), slowMs);

        m_sim->stop();
        // The client keeps asking meanwhile and finds nobody.
        QTRY_VERIFY_WITH_TIMEOUT(!root()->sessionWatch()->networkOk(), slowMs);
        QVERIFY(m_sim->restart());
        QCOMPARE(waitingOrders(), QStringList{orderId});

        QVERIFY(m_sim->admin(u"pay"_s, {{u"order_id"_s, orderId}}).value(u"ok"_s).toBool());
        const qint64 coinAfter = simUser().value(u"coin"_s).toInteger();
        QVERIFY(coinAfter > coinBefore);
        QTRY_COMPARE_WITH_TIMEOUT(root()->userRecord().value(u"coin"_s).toInteger(), coinAfter, slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->findChild<ChargePage*>(), slowMs);
        QVERIFY(root()->sessionWatch()->networkOk());
    }

private:
    // A client session in this process, as the user left it last time: the
    // QR login with "下次自动登录" ticked, then the window closed (the stored
    // login stays). Without a credential store there is no such login.
    void chooseAutomaticLoginAndCloseTheWindow()
    {
        m_client = std::make_unique<ClientWorld>();
        useTheRealClientsPreferences();
        RootController controller;
        controller.setIntervals(intervals());
        controller.start();
        QTRY_VERIFY_WITH_TIMEOUT(!GlobalNotify::instance().wxQrcode().isEmpty(), slowMs);
        m_noCredentialStore = !PreferenceStore::instance().secretsPersist();
        if (m_noCredentialStore)
            return;
        // What ticking the box does.
        GlobalNotify::instance().setAutoLogin(true);
        QVERIFY(
            m_sim->admin(u"scan"_s, {{u"uuid"_s, GlobalState::uuid()}, {u"phone"_s, kPhone}}).value(u"ok"_s).toBool());
        QTRY_VERIFY_WITH_TIMEOUT(loggedIn(), slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(PreferenceStore::instance().boolean(PrefKey::isAutoLogin, false), slowMs);
        controller.handleLogout(LogoutType::windowClose);
        QTRY_COMPARE_WITH_TIMEOUT(GlobalNotify::instance().loginState(), QString(LOGIN_STATE::NOT_LOGIN), slowMs);
        QCOMPARE(PreferenceStore::instance().integer(PrefKey::uid, 0), kUid);
        QTRY_VERIFY_WITH_TIMEOUT(PreferenceStore::instance().secretsSettled(), slowMs);
        SharedSingletons::reset();
    }

    // The whole window, started as the client starts, on the preference file
    // and credential entry the real client used.
    void openWindowOnTheSameLogin()
    {
        m_client = std::make_unique<ClientWorld>();
        useTheRealClientsPreferences();
        m_window = std::make_unique<MainWindow>();
        RootController* controller = root();
        controller->setIntervals(intervals());
        RootServices services;
        services.killFlow = [this](const QString& reason) { m_kills << reason; };
        services.launchFlow = [this](const QJsonObject&) { m_kills << u"launch"_s; };
        m_window->homePage()->setServices(services, [] {});
        m_window->present();
        controller->start();
    }

    // What the real client reads with this home: its configuration points
    // at the simulator, its preference file is under the home's data folder
    // and its token in the product's credential service.
    void useTheRealClientsPreferences()
    {
        m_client->useSharedConfig(clientConfig());
        m_client->startLog();
        PreferenceStore::instance().useLocation(m_home->filePath(u"data/Halvane/halvane/preferences.ini"_s),
                                                u"halvane"_s);
    }

    static RootController::Intervals intervals()
    {
        return {.qrTickMs = 1000, .loginPollMs = 200, .userPollMs = 300, .pushStartDelayMs = 100, .newQrDelayMs = 100};
    }

    QJsonObject clientConfig() const
    {
        return {{u"server_url"_s, m_sim->apiUrl()},
                {u"access_key"_s, u"halvane-dev-access"_s},
                {u"client_key"_s, u"CK-test"_s},
                {u"ws_url"_s, m_sim->pushUrl()},
                {u"report_url"_s, m_sim->reportsUrl(u"/report"_s)},
                {u"report_name"_s, u"halvane_client"_s},
                {u"report_flow_url"_s, m_sim->reportsUrl(u"/flowreport"_s)},
                {u"reportflow_name"_s, u"halvane_flow"_s},
                {u"feedback_url"_s, m_sim->apiUrl(u"/sim/feedback"_s)},
                {u"buy_protocol_url"_s, m_sim->apiUrl(u"/sim/protocol/buy"_s)}};
    }

    bool hold(int state, int zone)
    {
        const QJsonObject body{{u"uid"_s, kUid}, {u"action"_s, u"hold"_s}, {u"state"_s, state}, {u"zone_id"_s, zone}};
        return m_sim->admin(u"resource"_s, body).value(u"ok"_s).toBool();
    }

    qint64 lastSeq() const
    {
        const QJsonArray requests = m_sim->adminGet(u"requests"_s).value(u"requests"_s).toArray();
        return requests.isEmpty() ? 0 : requests.last()[u"seq"_s].toInteger();
    }

    // Requests to the endpoint after `sinceSeq` that the service answered with success.
    int answered(const QString& endpoint, qint64 sinceSeq) const
    {
        const QString path = u"requests?path="_s + endpoint + u"&since="_s + QString::number(sinceSeq);
        int count = 0;
        for (const QJsonValue& request : m_sim->adminGet(path).value(u"requests"_s).toArray())
            count += request[u"code"_s].toInt(-1) == 0 ? 1 : 0;
        return count;
    }

    QJsonObject simUser() const
    {
        for (const QJsonValue& user : m_sim->adminGet(u"state"_s).value(u"users"_s).toArray()) {
            if (user[u"uid"_s].toInteger() == kUid)
                return user.toObject();
        }
        return {};
    }

    // The ids of the user's orders that wait for their payment.
    QStringList waitingOrders() const
    {
        QStringList ids;
        for (const QJsonValue& order : m_sim->adminGet(u"state"_s).value(u"payments"_s).toArray()) {
            if (order[u"uid"_s].toInteger() == kUid)
                ids << order[u"id"_s].toString();
        }
        return ids;
    }

    bool releasedByUser(int zone) const
    {
        for (const QJsonValue& event : m_sim->adminGet(u"events"_s).value(u"events"_s).toArray()) {
            if (event[u"kind"_s] == u"released"_s && event[u"uid"_s].toInteger() == kUid
                && event[u"zone_id"_s].toInteger() == zone && event[u"reason"_s] == u"user"_s)
                return true;
        }
        return false;
    }

    RootController* root() const { return m_window->homePage()->controller(); }

    SceneCard* sceneCard(const QString& sceneType) const
    {
        HomePage* page = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (page = m_window->findChild<HomePage*>()) && page->board()->card(sceneType); }, slowMs))
            return nullptr;
        return page->board()->card(sceneType);
    }

    // Per test: the real client's home, and the simulator's state file.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_stateDir;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<ClientWorld> m_client;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_kills;
    bool m_noCredentialStore = false;
};

HALVANE_TEST(CrashRecoveryTest);

#include "tst_crash_recovery.moc"
