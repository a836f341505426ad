#include "test_registry.h"

#include "root_world.h"
#include "throttle_wait.h"

#include "core/state/global_notify.h"
#include "net/push/push_channel.h"
#include "net/request/request_feedback.h"
#include "net/request/request_layer.h"
#include "ui/flow/logout_dialog.h"
#include "ui/flow/wechat_bind_util.h"
#include "ui/frame/home.h"
#include "ui/home/page.h"
#include "ui/queue/queue_panel.h"
#include "ui/scenes/home_page.h"
#include "ui/scenes/scene_board.h"
#include "ui/scenes/scene_card.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_home_page.h"
#include "ui/shell/root_controller.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/global_toast.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Generous: polls, probes and page loads share two busy cores.
constexpr int slowMs = 20000;
constexpr int userPollMs = 200;
// Failed user polls a fault lasts at least.
constexpr int faultedPolls = 3;

const QString phone = u"13800138000"_s;
constexpr qint64 uid = 10001;

// What the fault makes of each call, and so what the user is told.
enum class Told {
    NetworkError, // "网络异常" for every failed call
    Nothing,      // an HTTP status: no toast
    Message,      // a refusal: its ret.msg for every failed call
    LoggedOut,    // 3584901/3584909: no toast, the client logs out
};

// Shows the toasts the way the window does, and keeps them for the test.
class ShownToasts : public RequestFeedback {
public:
    void showError(const QString& message) override
    {
        shown << message;
        GlobalToast::showErrorToast(message);
    }
    QStringList shown;
};

// The request layer's lines in a piece of the log (its failures, and the
// successes it traces), in order: the level and the map it logged.
struct CallLine {
    bool error = false;
    QJsonObject map;
};

QList<CallLine> callLines(const QString& log)
{
    const QString marker = u">>> {\"requesturl\":\""_s;
    QList<CallLine> lines;
    for (const QString& line : log.split(u'\n')) {
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        // The map, without what the log writes after it.
        const QString text = line.mid(at + 4, line.lastIndexOf(u'}') - at - 3);
        const QJsonObject map = QJsonDocument::fromJson(text.toUtf8()).object();
        lines.append({line.contains(u" - [ERROR] >>> "_s), map});
    }
    return lines;
}

const QString userInfoPath = u"/getuserinfo"_s;

// The toasts the contract asks for these failure lines.
QStringList toastsFor(const QList<CallLine>& lines, Told told)
{
    QStringList toasts;
    for (const CallLine& line : lines) {
        if (told == Told::NetworkError)
            toasts << u"网络异常"_s;
        if (told == Told::Message) {
            const QString
                msg = line.map.value(u"result"_s).toObject().value(u"ret"_s).toObject().value(u"msg"_s).toString();
            toasts << (msg.isEmpty() ? u"请求错误"_s : msg);
        }
    }
    return toasts;
}

// The held machine of a row as the screens show it: in use in zone 301, or
// queued in zone 303, both of the office scene.
struct Held {
    explicit Held(int state)
        : zone(state == 2 ? 301 : 303)
        , zoneName(state == 2 ? u"上海办公区"_s : u"杭州办公区"_s)
        , cardText(state == 2 ? u"重新连接"_s : u"排队中..."_s)
        , panelTitle(zoneName + (state == 2 ? u" 使用中..."_s : u" 排队中..."_s))
        , panelEndButton(state == 2 ? u"queueLogout"_s : u"cancelQueue"_s)
    {
    }
    qint64 zone;
    QString zoneName;
    QString cardText;
    QString panelTitle;
    QString panelEndButton;
};

QPushButton* visibleButton(QWidget* root, const QString& name)
{
    for (QPushButton* button : root->findChildren<QPushButton*>(name)) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

} // namespace

// The whole window logged in against korvi-sim with a machine held (in use,
// or queued) while the service fails in every way it can, on every path:
// the window stays usable, the machine stays on its scene card and in the
// queue panel, the user is told exactly what the request layer's contract
// says, nothing is killed or released behind the user's back; once the
// fault is lifted the machine is ended from its card. A service that says
// the login is over logs the user out instead: the machine is not released
// silently, and after logging in again it is shown and can be ended.
class FaultsJourneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!SimProcess::available())
            QSKIP("korvi-sim is not built");
        m_world = std::make_unique<RootWorld>(QStringList{u"--quiet"_s});
        QVERIFY(m_world->ready);
        RequestLayer::shared().setFeedback(&m_toasts);
        // A logout's missing reconnect shows within a few shortened periods.
        PushChannel::shared().setIntervals(PushChannel::defaultPingIntervalMs, 1000);
        QVERIFY(logIn());
    }

    void cleanupTestCase()
    {
        m_window.reset();
        RequestLayer::shared().setFeedback(nullptr);
        RequestLayer::shared().setTimeout(RequestLayer::defaultTimeoutMs);
        m_world.reset();
        SharedSingletons::reset();
    }

    void faultKeepsTheMachine_data()
    {
        QTest::addColumn<int>("state");                 // 2 in use, 4 queued
        QTest::addColumn<QList<QJsonObject>>("faults"); // switched on for "*" one after another
        QTest::addColumn<int>("told");

        QList<int> plainCodes{3584400, 3584403, 3584404, 3584405, 3584410, 3584415, 3584420, 3584430,
                              3584440, 3584441, 3584442, 3584450, 3584460, 3584470, 3584480};
        QList<QJsonObject> refusals;
        for (const int code : plainCodes) {
            // The first without a message: "请求错误".
            const QString msg = refusals.isEmpty() ? QString() : u"拒绝 %1"_s.arg(code);
            refusals << QJsonObject{{u"kind"_s, u"code"_s}, {u"code"_s, code}, {u"msg"_s, msg}};
        }
        using Faults = QList<QJsonObject>;
        const struct {
            const char* name;
            Faults faults;
            Told told;
        } rows[] = {
            {"connection refused", Faults{QJsonObject{{u"kind"_s, u"refuse"_s}, {u"seconds"_s, 6}}},
             Told::NetworkError},
            // Beyond a time-out shortened for the row.
            {"silence until the time-out", Faults{QJsonObject{{u"kind"_s, u"delay"_s}, {u"delay_ms"_s, 2000}}},
             Told::NetworkError},
            {"HTTP 500", Faults{QJsonObject{{u"kind"_s, u"status"_s}, {u"status"_s, 500}}}, Told::Nothing},
            {"not JSON", Faults{QJsonObject{{u"kind"_s, u"not_json"_s}}}, Told::NetworkError},
            {"body cut mid-way", Faults{QJsonObject{{u"kind"_s, u"cut"_s}}}, Told::NetworkError},
            {"every other refusal code", refusals, Told::Message},
            {"code 3584901", Faults{QJsonObject{{u"kind"_s, u"code"_s}, {u"code"_s, 3584901}}}, Told::LoggedOut},
            {"code 3584909", Faults{QJsonObject{{u"kind"_s, u"code"_s}, {u"code"_s, 3584909}}}, Told::LoggedOut},
        };
        for (const int state : {2, 4}) {
            for (const auto& row : rows) {
                QTest::addRow("%s, %s", state == 2 ? "in use" : "queued", row.name)
                    << state << row.faults << int(row.told);
            }
        }
    }

    void faultKeepsTheMachine()
    {
        QFETCH(int, state);
        QFETCH(QList<QJsonObject>, faults);
        QFETCH(int, told);
        const Told expected = Told(told);
        const Held held(state);

        // An earlier row's refusal may still be under way.
        QVERIFY(QTest::qWaitFor([this] { return simListens(); }, slowMs));
        QVERIFY(!m_world->sim.admin(u"fault"_s, {{u"clear"_s, true}}).isEmpty());
        m_eventsSeen = lastEvent();
        // A row ends logged in; only a failed one leaves the login window.
        QVERIFY(loggedIn() || logInAgain() || scanned());
        QVERIFY(!m_world->sim
                     .admin(u"resource"_s,
                            {{u"uid"_s, uid}, {u"action"_s, u"hold"_s}, {u"state"_s, state}, {u"zone_id"_s, held.zone}})
                     .isEmpty());
        // The home page, opened with the machine held, shows it on its card.
        QVERIFY(showPage(Page::settings));
        QVERIFY(showPage(Page::home));
        QVERIFY(machineShown(held));
        // A machine that became ready behind the panel's back was started by
        // it (the recorded launch): that settles before the fault.
        QVERIFY(settled());

        m_logStart = m_world->logText().size();
        m_toasts.shown.clear();
        m_calls.clear();
        const QString kind = faults.first().value(u"kind"_s).toString();
        if (kind == u"delay"_s)
            RequestLayer::shared().setTimeout(700);

        // The fault, on every path, for a few user polls.
        for (const QJsonObject& fault : std::as_const(faults)) {
            const qsizetype before = failedCalls(userInfoPath);
            QJsonObject everywhere = fault;
            everywhere.insert(u"path"_s, u"*"_s);
            QVERIFY(!m_world->sim.admin(u"fault"_s, everywhere).isEmpty());
            if (expected != Told::LoggedOut)
                QTRY_VERIFY_WITH_TIMEOUT(failedCalls(userInfoPath) > before, slowMs);
        }
        if (expected == Told::LoggedOut) {
            QTRY_VERIFY_WITH_TIMEOUT(!loggedIn(), slowMs);
            QTRY_VERIFY_WITH_TIMEOUT(m_window->homePage()->login() != nullptr, slowMs);
            // The login window's first code is asked for while the fault lasts.
            QTRY_VERIFY_WITH_TIMEOUT(failedCalls(u"/getwxqrcode"_s) > 0, slowMs);
        } else {
            endingFailsAndKeepsIt(held);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY_WITH_TIMEOUT(failedCalls(userInfoPath) >= faultedPolls, slowMs);
            // Still shown, nothing stuck, and the pages still switch.
            QVERIFY(machineShown(held));
            QVERIFY(noDialogOpen());
            QVERIFY(showPage(Page::settings));
            QCOMPARE(queuePanel()->accessibleName(), held.panelTitle);
            // Back home: the page is built afresh, and its scenes fail too.
            const qsizetype scenesBefore = failedCalls(u"/bizscenelist"_s);
            QVERIFY(showPage(Page::home));
            QTRY_VERIFY_WITH_TIMEOUT(failedCalls(u"/bizscenelist"_s) > scenesBefore, slowMs);
        }

        // Lifted: the service answers again (a refusal ends by itself).
        if (kind == u"refuse"_s)
            QVERIFY(QTest::qWaitFor([this] { return simListens(); }, slowMs));
        else
            QVERIFY(!m_world->sim.admin(u"fault"_s, {{u"clear"_s, true}}).isEmpty());
        RequestLayer::shared().setTimeout(RequestLayer::defaultTimeoutMs);
        QVERIFY(settled());

        // Told exactly once per failed call, and only as the contract says.
        const QList<CallLine> lines = callLines(logSince());
        QVERIFY(std::all_of(lines.cbegin(), lines.cend(),
                            [expected](const CallLine& line) { return line.error == (expected != Told::LoggedOut); }));
        QCOMPARE(m_toasts.shown, toastsFor(lines, expected));
        if (expected == Told::Message) {
            QVERIFY(m_toasts.shown.contains(u"请求错误"_s));
            QVERIFY(m_toasts.shown.contains(u"拒绝 3584480"_s));
        }

        // The machine is still held: nothing was released, nor killed unless
        // the login ended.
        QCOMPARE(simUser().value(u"res_state"_s).toInt(), state);
        QVERIFY(!releasedByUser(held.zone));
        if (expected == Told::LoggedOut) {
            QCOMPARE(m_calls, QStringList{u"kill: Main handleLogout: kill Fennimar.exe: logout!"_s});
            // No push connection comes back after the logout.
            QTest::qWait(1500);
            QVERIFY(!PushChannel::shared().reconnectPending());
            QVERIFY(!simUser().value(u"push_connected"_s).toBool());
            QVERIFY(logInAgain());
        } else {
            QVERIFY2(m_calls.isEmpty(), qPrintable(m_calls.join(u'|')));
        }

        // The home page built during the fault asks for its scenes again once
        // the service answers (or a new login builds it): the machine is back
        // on its card, and ended from there.
        QVERIFY(showPage(Page::home));
        QVERIFY(machineShown(held));
        endFromTheCard(held);
    }

private:
    QString logSince() const { return m_world->logText().mid(m_logStart); }

    // The request layer's lines since the fault began for calls to this
    // path: while the fault lasts, each is a failed call.
    qsizetype failedCalls(const QString& path) const
    {
        const QList<CallLine> lines = callLines(logSince());
        return std::count_if(lines.cbegin(), lines.cend(), [&path](const CallLine& line) {
            return line.map.value(u"requesturl"_s).toString().endsWith(path);
        });
    }

    // Ending it from the queue panel while the service fails: the release
    // fails, so the dialog stays for another try, nothing says it ended and
    // the machine stays shown; the user cancels.
    void endingFailsAndKeepsIt(const Held& held)
    {
        QPushButton* end = visibleButton(queuePanel(), held.panelEndButton);
        QVERIFY(end);
        QTest::mouseClick(end, Qt::LeftButton);
        QPointer<LogoutDialog> dialog;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = m_window->findChild<LogoutDialog*>(u"logoutDialogQueue"_s)), slowMs);
        QVERIFY(waitForThrottle(slowMs));
        const qsizetype before = failedCalls(u"/releaseresource"_s);
        const QList<QLabel*> earlierToasts = toastsShowing(u"操作成功"_s);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(failedCalls(u"/releaseresource"_s) > before, slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(dialog && dialog->findChild<QPushButton*>(u"confirm"_s)->isEnabled(), slowMs);
        QVERIFY(dialog->isVisible());
        for (QLabel* toast : toastsShowing(u"操作成功"_s))
            QVERIFY2(earlierToasts.contains(toast), "a failed release said it succeeded");
        QCOMPARE(queuePanel()->accessibleName(), held.panelTitle);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"cancel"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog || !dialog->isVisible(), slowMs);
    }

    QList<QLabel*> toastsShowing(const QString& text) const
    {
        QList<QLabel*> showing = m_window->findChildren<QLabel*>(u"globalToast"_s);
        showing.removeIf([&text](const QLabel* toast) { return toast->text() != text; });
        return showing;
    }

    // The simulator answers its operator (not refusing).
    bool simListens() const { return !m_world->sim.adminGet(u"config"_s).isEmpty(); }

    // "注销" (or "取消排队") on the card, "确定" in the dialog: the simulator
    // shows the machine released by the user, and card and panel free.
    void endFromTheCard(const Held& held)
    {
        SceneCard* card = sceneCard();
        QVERIFY(card);
        QTest::mouseClick(card->findChild<QPushButton*>(u"cancelButton"_s), Qt::LeftButton);
        LogoutDialog* dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = m_window->findChild<LogoutDialog*>(u"logoutDialogHome"_s)), slowMs);
        QVERIFY(waitForThrottle(slowMs));
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirm"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(releasedByUser(held.zone), slowMs);
        QCOMPARE(simUser().value(u"res_state"_s).toInt(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(card->findChild<QPushButton*>(u"mainButton"_s)->text(), u"立即进入"_s, slowMs);
        QTRY_VERIFY_WITH_TIMEOUT(!queuePanel()->findChild<QLabel*>(u"title"_s)->isVisible(), slowMs);
    }

    // Opens the window, logs in through its QR code; true once the home
    // page shows.
    bool logIn()
    {
        m_window = std::make_unique<MainWindow>();
        RootController* controller = m_window->homePage()->controller();
        controller->setIntervals({.qrTickMs = 1000,
                                  .loginPollMs = 200,
                                  .userPollMs = userPollMs,
                                  .pushStartDelayMs = 100,
                                  .newQrDelayMs = 100});
        RootServices services;
        services.killFlow = [this](const QString& reason) { m_calls << u"kill: "_s + reason; };
        services.launchFlow = [this](const QJsonObject&) { m_calls << u"launch"_s; };
        MainWindow* window = m_window.get();
        services.checkAndBind = [window](QJsonObject record) { return WechatBindUtil::checkAndBind(window, record); };
        m_window->homePage()->setServices(services, [] {});
        m_window->present();
        controller->start();
        return scanned();
    }

    // After a logout whose login code could not be fetched: the user taps
    // the grey square for a fresh one and scans it.
    bool logInAgain()
    {
        QWidget* square = m_window->findChild<QWidget*>(u"qrSquare"_s);
        if (!square || !GlobalNotify::instance().wxQrcode().isEmpty())
            return false;
        QTest::mouseClick(square, Qt::LeftButton);
        return scanned();
    }

    bool scanned()
    {
        if (!QTest::qWaitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, slowMs))
            return false;
        // The code shown may be older than the one the client asks about.
        if (!QTest::qWaitFor([this] { return m_world->scan(phone) == uid; }, slowMs))
            return false;
        return QTest::qWaitFor([this] { return loggedIn() && m_window->homePage()->homeStateKey(); }, slowMs);
    }

    // No request on its way, and what their answers started has run.
    bool settled()
    {
        if (!QTest::qWaitFor([] { return RequestLayer::shared().inFlight() == 0; }, slowMs))
            return false;
        QTest::qWait(100);
        return true;
    }

    Home* home() const { return m_window->homePage()->homeStateKey(); }

    // Switches pages through the side menu, as the user does.
    bool showPage(Page page)
    {
        Home* frame = home();
        if (!frame)
            return false;
        auto* entry = frame->findChild<QWidget*>(u"sideMenuItem%1"_s.arg(Pages::menuIndex(page)));
        if (!entry)
            return false;
        QTest::mouseClick(entry, Qt::LeftButton);
        return QTest::qWaitFor([frame, page] { return frame->shownPage() == page && frame->pageWidget(); }, slowMs);
    }

    SceneCard* sceneCard() const
    {
        auto* page = m_window->findChild<HomePage*>();
        return page ? page->board()->card(u"3"_s) : nullptr;
    }

    QueuePanel* queuePanel() const { return m_window->findChild<QueuePanel*>(); }

    // The machine on the office scene's card, with its end button, and in
    // the queue panel.
    bool machineShown(const Held& held) const
    {
        return QTest::qWaitFor(
            [&] {
                SceneCard* card = sceneCard();
                if (!card || card->findChild<QLabel*>(u"zoneName"_s)->text() != held.zoneName)
                    return false;
                const auto* cancel = card->findChild<QPushButton*>(u"cancelButton"_s);
                return card->findChild<QPushButton*>(u"mainButton"_s)->text() == held.cardText && cancel->isVisible()
                    && queuePanel() && queuePanel()->accessibleName() == held.panelTitle;
            },
            slowMs);
    }

    bool noDialogOpen() const
    {
        for (const DialogFrame* dialog : m_window->findChildren<DialogFrame*>()) {
            if (dialog->isVisible())
                return false;
        }
        return true;
    }

    QJsonObject simUser() const
    {
        for (const QJsonValue& user : m_world->sim.adminGet(u"state"_s).value(u"users"_s).toArray()) {
            if (user.toObject().value(u"uid"_s).toInteger() == uid)
                return user.toObject();
        }
        return {};
    }

    qint64 lastEvent() const
    {
        const QJsonArray events = m_world->sim.adminGet(u"events"_s).value(u"events"_s).toArray();
        return events.isEmpty() ? 0 : events.last().toObject().value(u"seq"_s).toInteger();
    }

    // Since the row began, the user released the machine of that zone (not
    // the simulator).
    bool releasedByUser(qint64 zone) const
    {
        const QJsonObject answer = m_world->sim.adminGet(u"events?since=%1"_s.arg(m_eventsSeen));
        for (const QJsonValue& value : answer.value(u"events"_s).toArray()) {
            const QJsonObject event = value.toObject();
            if (event.value(u"kind"_s).toString() == u"released"_s && event.value(u"uid"_s).toInteger() == uid
                && event.value(u"zone_id"_s).toInteger() == zone && event.value(u"reason"_s).toString() == u"user"_s)
                return true;
        }
        return false;
    }

    std::unique_ptr<RootWorld> m_world;
    std::unique_ptr<MainWindow> m_window;
    ShownToasts m_toasts;
    QStringList m_calls;
    qint64 m_eventsSeen = 0;
    qsizetype m_logStart = 0;
};

HALVANE_TEST(FaultsJourneyTest);

#include "tst_faults_journey.moc"
