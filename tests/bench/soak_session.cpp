/*
 * Drives the real client window against a simulator by finding widgets and clicking them as a user
 * would. start() brings up the simulator, the reporting and the window and logs in; after that the
 * caller repeats streamingCycle(), pageRound() and paymentRound(), calling recover() after a
 * failure and settle() before measuring. Almost every step goes through waitFor(), which keeps the
 * event loop running and leaves the name of the step that timed out in m_failure. finish() takes
 * everything down in a fixed order.
 */
#include "soak_session.h"

#include "child_process_killer.h"
#include "root_world.h"
#include "streaming_client_lock.h"
#include "test_registry.h"
#include "throttle_wait.h"

#include "core/codes/fm_code.h"
#include "core/log/crash_report.h"
#include "core/log/log.h"
#include "core/state/event_bus.h"
#include "net/crash/crash_reporter.h"
#include "net/json/hidden_fields.h"
#include "net/push/push_channel.h"
#include "net/request/request_layer.h"
#include "stream/dll_message.h"
#include "stream/flow_launcher.h"
#include "ui/flow/logout_dialog.h"
#include "ui/flow/wait_dialog.h"
#include "ui/flow/wechat_bind_util.h"
#include "ui/frame/home.h"
#include "ui/pay/charge_page.h"
#include "ui/pay/pay_code_view.h"
#include "ui/queue/queue_panel.h"
#include "ui/region/region.h"
#include "ui/region/zone_card.h"
#include "ui/region/zone_grid.h"
#include "ui/scenes/home_page.h"
#include "ui/scenes/scene_board.h"
#include "ui/scenes/scene_card.h"
#include "ui/settings/set_page.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_home_page.h"
#include "ui/shell/root_controller.h"
#include "ui/shell/update_flow.h"
#include "ui/store/coin_card.h"
#include "ui/store/goods_grid.h"
#include "ui/store/goods_page.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Generous: the client, the simulator and the stand-in share two busy cores.
constexpr int stepMs = 60000;
// Another test run may hold the streaming clients' lock for one of its tests.
constexpr int lockWaitMs = 600000;
// The count is set back to zero at the start of each streaming cycle, so beats of an earlier
// session do not help to reach it.
constexpr int heartbeatsPerSession = 5;
// The scenario's account 10001.
constexpr qint64 accountUid = 10001;
const QString account = u"13800138000"_s;
const QString streamingClient = u"Fennimar.exe"_s;

// Several widgets may share one object name, so hidden ones are passed over and the first visible
// one is taken. A null root gives null, which lets callers pass the result of a lookup straight
// in.
QPushButton* visibleButton(QWidget* root, const QString& name)
{
    if (!root)
        return nullptr;
    for (QPushButton* button : root->findChildren<QPushButton*>(name)) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

// The text has to match exactly, so a button whose label changes with its state is found only
// while it shows the wanted one.
QPushButton* buttonWithText(QWidget* root, const QString& text)
{
    if (!root)
        return nullptr;
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

// Looks at the first widget of the type under `root` and gives null when it is missing or hidden,
// so a page that exists but is not on show counts as absent.
template <typename Widget> Widget* shown(QWidget* root)
{
    auto* widget = root ? root->findChild<Widget*>() : nullptr;
    return widget && widget->isVisible() ? widget : nullptr;
}

// A zone whose carrier never answers stays unmeasured: one measured card
// shows that the probes ran.
bool someZoneMeasured(HomePage* page)
{
    const QList<SceneCard*> cards = page->board()->cards();
    return std::any_of(cards.begin(), cards.end(), [page](SceneCard* card) {
        auto* delay = card->findChild<QLabel*>(u"zoneDelay"_s);
        return delay && delay->isVisibleTo(page);
    });
}

} // namespace

SoakSession::SoakSession() = default;

// finish() returns at once when it has already run, so an explicit call before destruction does no
// harm.
SoakSession::~SoakSession()
{
    finish();
}

bool SoakSession::start()
{
    m_world = std::make_unique<RootWorld>(QStringList{u"--quiet"_s});
    if (!m_world->ready) {
        m_failure = u"korvi-sim did not start (HALVANE_DIST_DIR?)"_s;
        return false;
    }
    // The account never runs dry, however long the run.
    const QJsonObject balance{{u"uid"_s, accountUid}, {u"coin"_s, 100000000}, {u"duration"_s, 10000000}};
    // The account's uid is read back from the simulator's answer. A missing account reads as 0,
    // which is why 0 means failure here.
    m_uid = m_world->sim.admin(u"users"_s, balance).value(u"user"_s).toObject().value(u"uid"_s).toInteger();
    if (m_uid == 0) {
        m_failure = u"the simulator has no account "_s + account;
        return false;
    }
    // Wired as start-up wires them.
    m_reports = std::make_unique<ReportSenders>();
    Log::setReportSink(m_reports.get());
    CrashReporter& crashes = CrashReporter::instance();
    crashes.setScrubber(&HiddenFields::hideSecretsInText);
    crashes.init(m_world->sim.adminGet(u"config"_s).value(u"crash_dsn"_s).toString(), u"1.0.0"_s, 1.0);
    CrashReport::setSink(&crashes);
    RequestLayer::shared().setFeedback(&m_toasts);
    DllMessage& bridge = DllMessage::instance();
    bridge.fmDestroyServer();
    bridge.setServerPort(0);
    // The handler captures this object and counts only heartbeat messages; streamingCycle() waits
    // on the count.
    EventBus::instance().subscribe(u"soakSession"_s, [this](const QString& topic, const QVariant& data) {
        if (topic == u"FMMsg"_s && data.toInt() == FMCODE::heartbeat)
            ++m_heartbeats;
    });

    openWindow();
    // The code has to be on hand before the scan is played, or there would be nothing for the scan
    // to answer.
    if (!waitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, u"a login QR code"_s))
        return false;
    m_world->scan(account);
    // Both are needed: later steps read the user record and click inside the home frame, so being
    // logged in alone is not enough.
    return waitFor([this] { return loggedIn() && home(); }, u"the logged-in frame"_s);
}

// Builds the window and hands it the services as callbacks. They are provided to the update flow
// and the home page before the controller starts, so that its first steps already find them.
void SoakSession::openWindow()
{
    m_window = std::make_unique<MainWindow>();
    RootServices services;
    services.killFlow = [](const QString& reason) { killFlow(reason, &ChildProcessKiller::killOwnStreamingClients); };
    services.launchFlow = [](const QJsonObject& body) {
        // A refused launch is only logged here; the cycle notices it when no streaming client
        // turns up in time.
        launchFlow(body, [](const QString& message) { Log::error(u"soak: launch refused: "_s + message); });
    };
    services.initBridge = [] { DllMessage::instance().init(); };
    MainWindow* window = m_window.get();
    services.checkAndBind = [window](QJsonObject record) { return WechatBindUtil::checkAndBind(window, record); };
    m_window->homePage()->updateFlow()->provide(services);
    m_window->homePage()->setServices(services, [] { DllMessage::instance().fmDestroyServer(); });
    m_window->present();
    root()->start();
}

// Runs one whole session: apply, let the simulator make the machine ready, wait for the streaming
// client and its heartbeats, then end it from the queue panel. Each step waits for the state the
// next one needs, and the first that fails ends the cycle with its name in m_failure.
bool SoakSession::streamingCycle(bool throughZonePage)
{
    // Held while our streaming client runs, so no other run's kill by name
    // ends it; tried again and again so the client's event loop goes on.
    std::optional<StreamingClientLock> lock;
    auto locked = [&lock] {
        // Each attempt replaces the one before and gives up at once (timeout 0), leaving the
        // waiting to waitFor(). The last one lives until the method returns, by whichever path.
        lock.emplace(StreamingClientLock::Mode::Shared, 0);
        return lock->isLocked();
    };
    if (!waitFor(locked, u"the streaming clients' lock"_s, lockWaitMs))
        return false;
    // Cleared before applying, so that only this session's beats are counted.
    m_heartbeats = 0;
    if (!(throughZonePage ? applyThroughZonePage() : applyFromHomeCard()))
        return false;
    // Above 0 means a machine has been applied for. The simulator is told to make it ready only
    // after that.
    if (!waitFor([this] { return resState() > 0; }, u"the machine applied for"_s))
        return false;
    m_world->sim.admin(u"resource"_s, {{u"uid"_s, m_uid}, {u"action"_s, u"ready"_s}});
    // Exactly one is wanted: a second client left over from an earlier cycle would make this step
    // time out.
    if (!waitFor([this] { return ownStreamingClients() == 1; }, u"the streaming client started"_s))
        return false;
    // State 2 alone does not show that the client is talking to the bridge, so five heartbeats are
    // asked for as well.
    if (!waitFor([this] { return resState() == 2 && m_heartbeats >= heartbeatsPerSession; },
                 u"the machine in use with heartbeats"_s))
        return false;
    return endFromQueuePanel();
}

// The lookup gives null until the card of scene "1" is on show and its main button is visible with
// the wanted label, so the click cannot land on the button in another state.
bool SoakSession::applyFromHomeCard()
{
    auto mainButton = [this]() -> QWidget* {
        auto* page = shown<HomePage>(m_window.get());
        SceneCard* card = page ? page->board()->card(u"1"_s) : nullptr;
        auto* button = card ? card->findChild<QPushButton*>(u"mainButton"_s) : nullptr;
        return button && button->isVisible() && button->text() == u"立即进入"_s ? button : nullptr;
    };
    return clickWhenVisible(mainButton, u"the scene card's 立即进入"_s);
}

// Takes the longer way to a machine: the card's zone row, the full zone on the zone page, the
// confirmation there, and the button of the waiting dialog. Each lookup starts again from the
// window, because the pages change between the clicks.
bool SoakSession::applyThroughZonePage()
{
    auto zoneRow = [this]() -> QWidget* {
        auto* page = shown<HomePage>(m_window.get());
        SceneCard* card = page ? page->board()->card(u"1"_s) : nullptr;
        return card ? visibleButton(card, u"zoneRow"_s) : nullptr;
    };
    if (!clickWhenVisible(zoneRow, u"the scene card's zone row"_s))
        return false;
    auto fullZone = [this]() -> QWidget* {
        auto* region = shown<Region>(m_window.get());
        if (!region)
            return nullptr;
        for (ZoneCard* card : region->zoneGrid()->cards()) {
            if (card->alias() == u"102-1"_s && card->isVisible())
                return card;
        }
        return nullptr;
    };
    if (!clickWhenVisible(fullZone, u"the full zone on the zone page"_s))
        return false;
    Region* region = shown<Region>(m_window.get());
    // The choice is made before waiting for the confirmation, whose lookup gives the button only
    // once it is enabled.
    for (QRadioButton* radio : region->findChildren<QRadioButton*>()) {
        if (radio->text() == u"金币"_s)
            QTest::mouseClick(radio, Qt::LeftButton);
    }
    auto confirm = [this]() -> QWidget* {
        Region* page = shown<Region>(m_window.get());
        return page && page->confirmButton()->isEnabled() ? page->confirmButton() : nullptr;
    };
    if (!clickWhenVisible(confirm, u"the zone page's confirmation"_s))
        return false;
    auto enter = [this]() -> QWidget* { return buttonWithText(shown<WaitDialog>(m_window.get()), u"立即进入"_s); };
    return clickWhenVisible(enter, u"the waiting dialog's 立即进入"_s);
}

bool SoakSession::endFromQueuePanel()
{
    // The panel may not exist yet; visibleButton() takes the null and the wait goes on.
    auto logout = [this]() -> QWidget* { return visibleButton(m_window->findChild<QueuePanel*>(), u"queueLogout"_s); };
    if (!clickWhenVisible(logout, u"the queue panel's 注销"_s))
        return false;
    auto confirm = [this]() -> QWidget* {
        auto* dialog = m_window->findChild<LogoutDialog*>(u"logoutDialogQueue"_s);
        return visibleButton(dialog, u"confirm"_s);
    };
    if (!clickWhenVisible(confirm, u"the end dialog's confirmation"_s))
        return false;
    // The state must be exactly 0. A record without the field reads as -1 and does not pass for an
    // ended session.
    return waitFor([this] { return ownStreamingClients() == 0 && resState() == 0; },
                   u"the session ended and the streaming client gone"_s);
}

// Visits the store, the settings and then the home page, stopping at the first that fails. Ending
// on the home page matters, since the quiet points are compared in that state.
bool SoakSession::pageRound()
{
    return showPage(1) && showPage(2) && showPage(0);
}

// Clicks the side menu entry with the given index (1 looks for "sideMenuItem1") and waits for the
// page's content, not just the page: goods in the store, a measured zone at home. An index other
// than 1 or 2 is waited for as the home page.
bool SoakSession::showPage(int menuIndex)
{
    const QString entry = u"sideMenuItem%1"_s.arg(menuIndex);
    if (!clickWhenVisible([this, entry] { return m_window->findChild<QWidget*>(entry); }, entry))
        return false;
    switch (menuIndex) {
    case 1:
        return waitFor(
            [this] {
                auto* store = shown<GoodsPage>(m_window.get());
                return store && !store->coinGrid()->cards().isEmpty();
            },
            u"the store with its goods"_s);
    case 2:
        return waitFor([this] { return shown<SetPage>(m_window.get()) != nullptr; }, u"the settings page"_s);
    default:
        return waitFor(
            [this] {
                auto* page = shown<HomePage>(m_window.get());
                return page && someZoneMeasured(page);
            },
            u"the home page with its zones measured"_s);
    }
}

// Opens the payment popup from the first coin package and has it go away in one of two ways: the
// simulator reports the payment, or the close icon is clicked.
bool SoakSession::paymentRound(bool pay)
{
    if (!showPage(1))
        return false;
    auto price = [this]() -> QWidget* {
        auto* store = shown<GoodsPage>(m_window.get());
        // The grid may still be empty right after the page appears; null keeps the wait going
        // until a first card is there.
        auto* card = store && !store->coinGrid()->cards().isEmpty()
            ? qobject_cast<CoinCard*>(store->coinGrid()->cards().first())
            : nullptr;
        return card ? card->priceButton() : nullptr;
    };
    if (!clickWhenVisible(price, u"a coin package's price"_s))
        return false;
    if (!waitFor(
            [this] {
                auto* popup = shown<ChargePage>(m_window.get());
                return popup && popup->codeView()->picture()->isVisible();
            },
            u"the payment popup with its code"_s))
        return false;
    if (pay) {
        // Nothing is clicked on this path: the popup has to close by itself once the payment is
        // known.
        m_world->sim.admin(u"pay"_s, QJsonObject{{u"uid"_s, m_uid}});
    } else {
        auto close = [this]() -> QWidget* {
            auto* popup = shown<ChargePage>(m_window.get());
            return popup ? popup->closeButton() : nullptr;
        };
        if (!clickWhenVisible(close, u"the payment popup's close icon"_s))
            return false;
    }
    // The popup must be gone as an object, not just hidden, so one that is closed but never
    // deleted fails the round.
    if (!waitFor([this] { return m_window->findChild<ChargePage*>() == nullptr; }, u"the payment popup closed"_s))
        return false;
    return showPage(0);
}

// Brings the client back to a state from which a cycle can start: the machine is released, the
// streaming clients are ended, popups are closed and the home page is shown. The steps here can
// overwrite m_failure, so the caller has to note the failure first, as soak() does.
void SoakSession::recover()
{
    m_world->sim.admin(u"resource"_s, {{u"uid"_s, m_uid}, {u"action"_s, u"release"_s}});
    QCoro::waitFor(ChildProcessKiller::killOwnStreamingClients());
    // Escape closes whatever popup or dialog holds the keyboard.
    for (int i = 0; i < 3; ++i) {
        // The focus is looked up anew each time, because closing one popup may hand the keyboard
        // to another beneath it.
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Escape);
        QTest::qWait(200);
    }
    // What does not come back shows in the next cycle.
    if (QTest::qWaitFor([this] { return ownStreamingClients() == 0 && resState() == 0; }, stepMs))
        showPage(0);
}

// Waits for a quiet point before the figures are taken. The result of the wait is ignored, so
// requests that do not end in time do not fail the cycle; the extra half second lets the event
// loop finish what the last answers set off.
void SoakSession::settle()
{
    waitFor([] { return RequestLayer::shared().inFlight() == 0; }, u"the requests on their way"_s);
    QTest::qWait(500);
}

// Takes the session down. A set m_world marks it as running, and start() creates that first, so a
// start that failed halfway is cleaned up as well and a second call does nothing.
void SoakSession::finish()
{
    if (!m_world)
        return;
    // The window goes first, while the services and singletons its parts use still exist.
    m_window.reset();
    QCoro::waitFor(ChildProcessKiller::killOwnStreamingClients());
    // The bridge's watchdog of the last session ends before its server goes.
    if (!QTest::qWaitFor([] { return !DllMessage::instance().watchdogActive(); }, stepMs))
        std::fprintf(stderr, "the message bridge's watchdog still ran at the end\n");
    DllMessage::instance().fmDestroyServer();
    CrashReport::setSink(nullptr);
    CrashReporter::instance().init(QString(), QString());
    // The finishers run while the simulator is still up; only then are the world, the shared
    // singletons and, last, the report senders let go.
    for (const std::function<void()>& finisher : testFinishers())
        finisher();
    m_world.reset();
    SharedSingletons::reset();
    m_reports.reset();
}

// Gives the object walk its starting points beside the widgets. Before start() and after finish()
// the last entry is null, which the walk skips.
QList<QObject*> SoakSession::singletonRoots() const
{
    return {&RequestLayer::shared(),    &PushChannel::shared(),    &DllMessage::instance(),
            &CrashReporter::instance(), &GlobalNotify::instance(), m_reports.get()};
}

// Runs the event loop until the condition holds or time is up. `what` names the awaited thing and
// becomes the failure text; a success leaves an older text in place.
bool SoakSession::waitFor(const std::function<bool()>& condition, const QString& what, int timeoutMs)
{
    if (QTest::qWaitFor(condition, timeoutMs))
        return true;
    m_failure = what;
    return false;
}

bool SoakSession::waitFor(const std::function<bool()>& condition, const QString& what)
{
    return waitFor(condition, what, stepMs);
}

// Waits until `find` yields a visible widget, then waits for the click throttle, then clicks.
// `find` is called many times, so it must have no side effects and must give null while the widget
// is missing.
bool SoakSession::clickWhenVisible(const std::function<QWidget*()>& find, const QString& what)
{
    QWidget* target = nullptr;
    // The found widget may exist but still be hidden, so its visibility is checked even when
    // `find` does not do so.
    if (!waitFor([&] { return (target = find()) != nullptr && target->isVisible(); }, what))
        return false;
    if (!waitForThrottle(stepMs)) {
        m_failure = u"the click throttle before "_s + what;
        return false;
    }
    // The throttle's wait ran the event loop: find it again.
    target = find();
    if (!target) {
        m_failure = what + u" went away"_s;
        return false;
    }
    QTest::mouseClick(target, Qt::LeftButton);
    return true;
}

// Reaches through the window, so it may be called only between openWindow() and finish();
// resState() depends on it and has the same limit.
RootController* SoakSession::root() const
{
    return m_window->homePage()->controller();
}

Home* SoakSession::home() const
{
    return m_window->homePage()->homeStateKey();
}

// A record without the field gives -1, which keeps "not known" apart from 0, the state awaited
// after a session has ended.
int SoakSession::resState() const
{
    return int(root()->userRecord().value(u"res_state"_s).toInteger(-1));
}

int SoakSession::ownStreamingClients() const
{
    return int(ChildProcessKiller::childrenNamed(streamingClient).size());
}
