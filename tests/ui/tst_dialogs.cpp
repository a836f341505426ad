/*
 * Drives the client's modal dialogs and popup layers through Qt Test with synthetic clicks and
 * keys, checking layout, results, polling and keyboard focus. The helpers at the top build what a
 * test stands on: an action that can be held open, a client configured from a stub server, or an
 * active window whose popup layers follow a navigation stack. Tests then open a dialog on that
 * window and read its outcome from a finished signal, a callback or the navigation state. The
 * throttle, theme, toast host and preferences are process-wide, so tests wait for or reset several
 * of them. Windows come first in a test body so that they outlive most other locals.
 */
#include "test_registry.h"
#include "test_window.h"
#include "throttle_wait.h"

#include "api_answers.h"
#include "client_world.h"
#include "stub_http_server.h"

#include "core/codes/kick_choice.h"
#include "core/config/client_config.h"
#include "core/state/global_notify.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/flow/logout_dialog.h"
#include "ui/flow/no_coin_dialog.h"
#include "ui/flow/no_zone_dialog.h"
#include "ui/flow/wait_dialog.h"
#include "ui/flow/wechat_bind_util.h"
#include "ui/frame/popup_layers.h"
#include "ui/home/home_model.h"
#include "ui/home/home_navigation.h"
#include "ui/identity/identity.h"
#include "ui/region/region.h"
#include "ui/region/region_model.h"
#include "ui/shell/kick_notice.h"
#include "ui/shell/login_kick.h"
#include "ui/shell/update_dialog.h"
#include "ui/widgets/bing_wechat_dialog.h"
#include "ui/widgets/blur_veil.h"
#include "ui/widgets/close_cross.h"
#include "ui/widgets/dialog_card.h"
#include "ui/widgets/global_toast.h"
#include "ui/widgets/pop_window_dialog.h"
#include "ui/widgets/round_progress_bar.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using stub_api::ok;
using test_window::button;
using test_window::focusName;
using test_window::inside;
using test_window::makeActiveWindow;
using test_window::makeWindow;
using test_window::type;

// A confirm action that counts its runs and finishes when `release` fires.
struct GatedAction {
    // The action stays suspended until a test starts this timer, so the test decides when the
    // action ends.
    QTimer release;
    // While a run is suspended this is ahead of completed. The pair tells a run that never began
    // from one that has not finished.
    int started = 0;
    int completed = 0;

    // The returned callable holds a bare pointer to this object, so the gate must stay in place
    // while a run can still resume. The coroutine also reads that pointer through the callable
    // itself, which therefore has to live as long as the run.
    PopWindowDialog::ConfirmAction action()
    {
        return [this]() -> QCoro::Task<void> {
            ++started;
            co_await qCoro(&release, &QTimer::timeout);
            ++completed;
        };
    }
};

// A client world pointed at a stub server, with a logged-in user 7.
struct LoggedInWorld {
    // Built before the constructor body runs, so the configuration and preferences below are
    // written with the client world already in place.
    ClientWorld client;

    // The stub server must be up before this is constructed, because the body fetches the
    // configuration from serverUrl. The URL and the login are stored first so that the request can
    // use them.
    explicit LoggedInWorld(const QString& serverUrl)
    {
        client.useSharedConfig(QJsonObject{{QStringLiteral("server_url"), serverUrl},
                                           {QStringLiteral("bit_rate"), QJsonArray{}},
                                           {QStringLiteral("ws_url"), QString()}});
        PreferenceStore::instance().setValue(PrefKey::uid, 7);
        PreferenceStore::instance().setValue(PrefKey::token, QStringLiteral("t-7"));
        // waitFor spins an event loop until the fetch ends, so construction blocks for that long.
        // A failed fetch is logged and not thrown: the test goes on and its own checks decide.
        if (!QCoro::waitFor(ClientConfig::shared().getConfigInfo()))
            qWarning().noquote() << "configuration not loaded:" << ClientConfig::shared().lastError();
    }
};

// Encodes a real 4 by 4 PNG in memory, so a dialog fed with it gets an image that decodes, without
// a fixture on disk.
QString tinyPngBase64()
{
    QImage image(4, 4, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; filling it makes the encoded bytes the same on each
    // run.
    image.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// Polling every 10 ms instead of 2 s keeps the binding tests short.
constexpr int fastPollMs = 10;

// Used both to script the stub server's answers and to count the requests made, so the two cannot
// drift apart.
const QString wxQrPath = QStringLiteral("/v1/korvi/client/getwxqrcode");
const QString userInfoPath = QStringLiteral("/v1/korvi/client/getuserinfo");

// The main frame's popup layers over an active window, as the frame keeps
// them in step with its popup stack, without its pages.
struct FrameWithPopups {
    // Members are destroyed in reverse order, so the window goes before this model, which the
    // popups point to. Keep home declared first.
    HomeModel home{HomeCallbacks{}, QJsonObject{}};
    std::unique_ptr<QWidget> window = makeActiveWindow();
    PopupLayers* layers = new PopupLayers(window.get());

    FrameWithPopups()
    {
        // Both factories are registered before the connection below, so a popup shown later finds
        // the one it needs. They capture this, so the struct must not move once it is built.
        layers->setFactory(Popup::region, [this](QWidget* host) {
            auto* state = new RegionModel(QJsonObject{{u"scene_type"_s, 1}, {u"zone_id"_s, 0}}, home.userRecord(),
                                          nullptr);
            return new Region(host, &home, state);
        });
        layers->setFactory(Popup::identity, [this](QWidget* host) { return new Identity(host, &home); });
        // Using layers as the context object ends the connection together with the layers, so a
        // late change cannot reach a deleted object.
        QObject::connect(home.navigation(), &HomeNavigation::changed, layers,
                         [this] { layers->sync(home.navigation()->popups()); });
    }
    // A focused button on the page beneath (a scene's "重新连接"), answering
    // Space and Enter.
    QPushButton* pageButton()
    {
        auto* page = new QPushButton(QStringLiteral("重新连接"), window.get());
        // A QPushButton outside a QDialog starts without auto-default and then ignores Return.
        // Without this line, the check that Return does not reach the page would pass for the
        // wrong reason.
        page->setAutoDefault(true);
        page->setGeometry(20, 20, 120, 36);
        page->show();
        page->setFocus();
        return page;
    }
    // Goes through the navigation and not straight to the layers: the change signal runs sync, and
    // the layer can then be looked up at once. The result is null if no layer was made for the
    // popup.
    QWidget* showPopup(Popup popup)
    {
        home.navigation()->showPopup(popup);
        return layers->widget(popup);
    }
};

// An open dialog and how often it took its way out (cancel, close, or the
// only button of a notice).
struct OpenedDialog {
    // Turns null when the dialog is deleted, so a test can ask whether a dialog that closes itself
    // is still there.
    QPointer<QWidget> overlay;
    // Shared, because the callbacks outlive the function that fills this struct and must reach the
    // same counter after the struct has been returned by value.
    std::shared_ptr<int> exits = std::make_shared<int>(0);

    // Counts each finished signal whatever its result, so a confirm would count too. It suits
    // tests that press nothing but the way out.
    void countFinished(DialogFrame* dialog)
    {
        overlay = dialog;
        QObject::connect(dialog, &DialogFrame::finished, dialog, [exits = exits] { ++*exits; });
    }
    // Popups are closed through the navigation, so their exit is read from there. The value is set
    // and not added to: 0 while the popup is shown and 1 once it is not, however many other
    // changes arrive.
    void countHidden(HomeNavigation* navigation, Popup popup)
    {
        QObject::connect(navigation, &HomeNavigation::changed, navigation,
                         [exits = exits, navigation, popup] { *exits = navigation->isShown(popup) ? 0 : 1; });
    }
};

// Maps a row's kind to an open dialog and connects its way out to the counter. An unknown kind
// falls through with a null overlay, which fails the caller's first check.
OpenedDialog openDialogOfKind(const QString& kind, FrameWithPopups& frame)
{
    QWidget* window = frame.window.get();
    OpenedDialog opened;
    // Callbacks take this copy of the shared pointer, not a reference to the local struct, which
    // is gone when they run.
    const std::shared_ptr<int> exits = opened.exits;
    // For dialogs that are constructed hidden and report through a callback: they need an explicit
    // show, and there is no finished signal to count.
    auto shown = [&opened](DialogFrame* dialog) {
        dialog->show();
        opened.overlay = dialog;
    };
    if (kind == QLatin1String("end-of-service")) {
        opened.countFinished(
            PopWindowDialog::open(window, u"提醒"_s, u"确定退出登录吗?"_s, nullptr, QStringLiteral("DARK")));
    } else if (kind == QLatin1String("kick prompt")) {
        // Choosing to take over adds nothing, so the counter rises for cancel alone.
        shown(new Loginkick(window, [exits](KickChoice choice) { *exits += choice == KickChoice::cancel ? 1 : 0; }));
    } else if (kind == QLatin1String("kick notice")) {
        shown(new Notice(window, [exits] { ++*exits; }));
    } else if (kind.startsWith(QLatin1String("update"))) {
        // One branch serves both update kinds. Accepting adds 0 and declining adds 1, so pressing
        // the update button would not pass for a way out.
        auto* update = new UpdateDialog(window, [exits](bool accept) { *exits += accept ? 0 : 1; });
        // The error is set before the dialog is shown, so it opens with its retry and later
        // buttons and the first focus can land on one of them.
        if (kind == QLatin1String("update failed"))
            update->setError(u"更新文件下载失败，请检查网络后重试"_s);
        shown(update);
    } else if (kind == QLatin1String("WeChat binding")) {
        // With false as the last argument the dialog does not poll, so this kind needs neither a
        // server nor a fetch function.
        auto* binding = new BingWechatDialog(window, QString(), false);
        binding->show();
        opened.countFinished(binding);
    } else if (kind == QLatin1String("queue wait")) {
        opened.countFinished(WaitDialog::open(window, {}, QString(), [] {}));
    } else if (kind == QLatin1String("no zone")) {
        opened.countFinished(NoZoneDialog::open(window));
    } else if (kind == QLatin1String("no coin")) {
        opened.countFinished(NoCoinDialog::open(window, u"金币不足,请充值后再试!"_s, true, [] {}));
    } else if (kind == QLatin1String("end of flow")) {
        LogoutDialogInputs inputs;
        inputs.title = u"提醒"_s;
        inputs.message = u"确定取消区服排队?"_s;
        opened.countFinished(LogoutDialog::open(window, LogoutDialogVariant::Home, inputs, {}));
    } else if (kind == QLatin1String("real-name form")) {
        // The popup is shown before the counter is connected, so opening it is not itself
        // observed. The same order is kept for the zone page.
        opened.overlay = frame.showPopup(Popup::identity);
        opened.countHidden(frame.home.navigation(), Popup::identity);
    } else if (kind == QLatin1String("zone page")) {
        opened.overlay = frame.showPopup(Popup::region);
        opened.countHidden(frame.home.navigation(), Popup::region);
    }
    return opened;
}

} // namespace

// Covers the confirm and cancel dialog. Its finished signal carries true after a confirm action
// has completed and false on cancel; an action that throws emits nothing and leaves the dialog
// open.
class PopWindowDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The confirm button shares a
    // throttle with other actions, so without the wait a click in the previous test could swallow
    // the first click of this one.
    void init() { QVERIFY(waitForThrottle()); }

    void centredCardNotDismissedByAClickOutside()
    {
        auto window = makeWindow();
        QPointer<PopWindowDialog> dialog = PopWindowDialog::open(
            window.get(), QStringLiteral("提醒"), QStringLiteral("确定退出登录吗?"), nullptr, QStringLiteral("DARK"));
        QCOMPARE(dialog->geometry(), window->rect());
        // In the 1200 by 700 test window a 400 by 160 card is centred at x = (1200 - 400) / 2 =
        // 400 and y = (700 - 160) / 2 = 270.
        QCOMPARE(dialog->card()->geometry(), QRect(400, 270, 400, 160));
        QCOMPARE(button(dialog, "cancel")->size(), QSize(170, 36));
        QCOMPARE(button(dialog, "confirm")->size(), QSize(170, 36));
        // Both positions are mapped to the card, since x() is relative to a button's own parent
        // and the two parents need not be the same.
        QVERIFY(button(dialog, "cancel")->mapTo(dialog->card(), QPoint()).x()
                < button(dialog, "confirm")->mapTo(dialog->card(), QPoint()).x());
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("提醒"));
        // The point (10, 10) is on the veil, well outside the card that begins at (400, 270).
        QTest::mouseClick(dialog->veil(), Qt::LeftButton, {}, QPoint(10, 10));
        // Lets the event loop run, so that a close or a deferred delete set off by the click would
        // have taken effect before the check.
        QTest::qWait(20);
        QVERIFY(dialog && dialog->isVisible());
    }

    void doubleClickOnConfirmRunsTheActionOnce()
    {
        auto window = makeWindow();
        GatedAction gate;
        // One timeout is enough to resume the one waiting run; a repeating timer would go on
        // firing for nothing.
        gate.release.setSingleShot(true);
        PopWindowDialog* dialog = PopWindowDialog::open(window.get(), QStringLiteral("确定关闭应用吗?"),
                                                        QStringLiteral("关闭应用后将取消区服排队"), gate.action(),
                                                        QStringLiteral("DARK"));
        QSignalSpy finished(dialog, &PopWindowDialog::finished);
        // The double click and the further click below press the button repeatedly while the first
        // run is still suspended. Just one run may start.
        QTest::mouseDClick(button(dialog, "confirm"), Qt::LeftButton);
        QTest::mouseClick(button(dialog, "confirm"), Qt::LeftButton);
        QCOMPARE(gate.started, 1);
        QVERIFY(finished.isEmpty()); // closes only after the action completed
        gate.release.start(10);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(gate.completed, 1);
    }

    // Cancelling does not cancel the action: the dialog reports false and goes away, while the
    // suspended coroutine carries on and finishes later.
    void cancelDuringARunningActionClosesAndTheActionCompletes()
    {
        auto window = makeWindow();
        GatedAction gate;
        gate.release.setSingleShot(true);
        QPointer<PopWindowDialog> dialog = PopWindowDialog::open(window.get(), QStringLiteral("确定退出登录吗?"),
                                                                 QStringLiteral("退出登录后将断开服务连接并停止计费"),
                                                                 gate.action(), QStringLiteral("LIGHT"));
        QSignalSpy finished(dialog.data(), &PopWindowDialog::finished);
        // Callers await the dialog; that await must resume although the dialog is deleted right after.
        std::optional<bool> awaited;
        // The returned task is dropped on purpose: a QCoro task starts at once and goes on running
        // without its handle. The dialog and the output are parameters, which live in the
        // coroutine frame, and not captures of a lambda. The referenced optional must still
        // outlive the run.
        auto awaiter = [](PopWindowDialog* d, std::optional<bool>& out) -> QCoro::Task<void> {
            out = co_await qCoro(d, &PopWindowDialog::finished);
        };
        awaiter(dialog, awaited);
        QTest::mouseClick(button(dialog, "confirm"), Qt::LeftButton);
        QCOMPARE(gate.started, 1);
        QTest::mouseClick(button(dialog, "cancel"), Qt::LeftButton);
        // Checked without waiting, so the signal has to be emitted within the click itself.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QTRY_VERIFY(awaited.has_value());
        QCOMPARE(*awaited, false);
        // The gate is opened only after the dialog is deleted, which shows that the action's
        // completion does not depend on it.
        QTRY_VERIFY(!dialog);
        gate.release.start(10);
        QTRY_COMPARE(gate.completed, 1);
    }

    // The gate is shared: right after another throttled action, "确定" does nothing.
    void confirmWhileTheThrottleIsHeldIsIgnored()
    {
        auto window = makeWindow();
        int runs = 0;
        // This action has no suspension point, so a run started by the click would already be
        // counted when the click returns. Checking for 0 straight away is therefore enough.
        auto action = [&runs]() -> QCoro::Task<void> {
            ++runs;
            co_return;
        };
        PopWindowDialog* dialog = PopWindowDialog::open(window.get(), QStringLiteral("提醒"),
                                                        QStringLiteral("确认退出Halvane应用吗?"), action,
                                                        QStringLiteral("DARK"));
        // An empty action takes the shared lock in the way any other throttled action would, so
        // the click that follows finds it held.
        throttle([] {}, 2000);
        QTest::mouseClick(button(dialog, "confirm"), Qt::LeftButton);
        QCOMPARE(runs, 0);
        QVERIFY(dialog->isVisible());
    }

    void aFailingActionLeavesTheDialogOpen()
    {
        auto window = makeWindow();
        auto failing = []() -> QCoro::Task<void> {
            // Suspending first makes the exception arrive after the click has returned, so the
            // dialog has to handle a failure that comes from the event loop and not from the click
            // handler.
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            throw std::runtime_error("end failed");
        };
        QPointer<PopWindowDialog> dialog = PopWindowDialog::open(
            window.get(), QStringLiteral("提醒"), QStringLiteral("确定退出登录吗?"), failing, QStringLiteral("DARK"));
        QSignalSpy finished(dialog.data(), &PopWindowDialog::finished);
        QTest::mouseClick(button(dialog, "confirm"), Qt::LeftButton);
        // 50 ms is ample for the 5 ms sleep, so the exception has been thrown by the time the
        // dialog is checked.
        QTest::qWait(50);
        QVERIFY(dialog && finished.isEmpty());
        QTest::mouseClick(button(dialog, "cancel"), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
    }

    // The throttle lock passes while the action still runs (a slow end_flow):
    // another "确定" does not start it again. Once an action has failed, the
    // dialog is open and "确定" tries again.
    void confirmAfterTheLock_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("runs");
        // The first click makes one run in both rows. A run that is still suspended blocks the
        // second click, so the count stays 1; a run that has failed no longer blocks it, so the
        // count reaches 2.
        QTest::newRow("still running") << false << 1;
        QTest::newRow("failed") << true << 2;
    }
    void confirmAfterTheLock()
    {
        QFETCH(bool, fails);
        QFETCH(int, runs);
        auto window = makeWindow();
        GatedAction gate;
        gate.release.setSingleShot(true);
        PopWindowDialog::ConfirmAction action = gate.action();
        if (fails) {
            // Replaces the gated action but counts in the same field, so the checks below read one
            // counter for both rows. The gate's timer plays no part in this row.
            action = [&gate]() -> QCoro::Task<void> {
                ++gate.started;
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                throw std::runtime_error("end failed");
            };
        }
        QPointer<PopWindowDialog> dialog = PopWindowDialog::open(window.get(), QStringLiteral("确定退出登录吗?"),
                                                                 QStringLiteral("退出登录后将断开服务连接并停止计费"),
                                                                 action, QStringLiteral("DARK"));
        QSignalSpy finished(dialog.data(), &PopWindowDialog::finished);
        QTest::mouseClick(button(dialog, "confirm"), Qt::LeftButton);
        QCOMPARE(gate.started, 1);
        // Once the lock has passed, the throttle can no longer be what stops the second click. The
        // failing row also relies on its 5 ms run being over by now.
        QVERIFY(waitForThrottle());
        QTest::mouseClick(button(dialog, "confirm"), Qt::LeftButton);
        QCOMPARE(gate.started, runs);
        if (fails) {
            // Waits for the second run to throw as well, so that no coroutine still refers to the
            // gate when the function returns.
            QTest::qWait(50);
            QVERIFY(dialog && finished.isEmpty());
            return;
        }
        // A zero interval fires on the next pass of the event loop, which resumes the first and
        // sole run of this row.
        gate.release.start(0);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(gate.completed, 1);
    }

    // The LIGHT mode keeps one look whatever the theme is; DARK and an unknown mode follow the
    // theme. Colours are written as alpha, red, green, blue, so #19ffffff is white at alpha 25 of
    // 255 and lets the card show through.
    void colours_data()
    {
        QTest::addColumn<QString>("dialogMode");
        QTest::addColumn<QString>("themeMode");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("cancelBg");
        QTest::newRow("light look under the dark theme") << "LIGHT"
                                                         << "DARK"
                                                         << "#fff5f6f7"
                                                         << "#ffe5e5e5";
        QTest::newRow("light look under the light theme") << "LIGHT"
                                                          << "LIGHT"
                                                          << "#fff5f6f7"
                                                          << "#ffe5e5e5";
        QTest::newRow("theme look, dark") << "DARK"
                                          << "DARK"
                                          << "#ff262a32"
                                          << "#19ffffff";
        QTest::newRow("theme look, light") << "DARK"
                                           << "LIGHT"
                                           << "#ffffffff"
                                           << "#ffe5e5e5";
        QTest::newRow("unknown mode follows the theme") << ""
                                                        << "DARK"
                                                        << "#ff262a32"
                                                        << "#19ffffff";
    }
    void colours()
    {
        QFETCH(QString, dialogMode);
        QFETCH(QString, themeMode);
        QFETCH(QString, card);
        QFETCH(QString, cancelBg);
        // The theme is set before the dialog is opened, so the dialog is built under it.
        GlobalNotify::instance().setThemeMode(themeMode);
        auto window = makeWindow();
        PopWindowDialog* dialog = PopWindowDialog::open(window.get(), QStringLiteral("提醒"), QStringLiteral("x"),
                                                        nullptr, dialogMode);
        QCOMPARE(dialog->card()->color().name(QColor::HexArgb), card);
        // The cancel colour is read from the style sheet text, so this also depends on the exact
        // spelling, with one space after the colon.
        QVERIFY(button(dialog, "cancel")->styleSheet().contains(QStringLiteral("background: ") + cancelBg));
        // The theme is shared by the whole process, so it is put back to the dark one that later
        // tests start from.
        GlobalNotify::instance().setThemeMode(QStringLiteral("DARK"));
    }
};
HALVANE_TEST(PopWindowDialogTest);

// Covers the two screens about a login on another device. Neither is read through a finished
// signal here: they answer through the callback given to the constructor.
class KickScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loginKickChoices_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("choice");
        // The choice travels as an int because a data column needs a type known to Qt's meta-type
        // system, and an int is also printed readably when a comparison fails.
        QTest::newRow("登录") << "login" << int(KickChoice::takeOver);
        QTest::newRow("取消") << "cancel" << int(KickChoice::cancel);
    }
    void loginKickChoices()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, choice);
        auto window = makeWindow();
        QList<int> calls;
        auto* prompt = new Loginkick(window.get(), [&calls](KickChoice value) { calls << int(value); });
        prompt->show();
        QCOMPARE(prompt->geometry(), window->rect());
        QCOMPARE(prompt->card()->size(), QSize(320, 172));
        QVERIFY(prompt->findChild<QLabel*>(QStringLiteral("text"))->text().startsWith(QStringLiteral("检测到该用户")));
        QTest::mouseClick(prompt->findChild<QPushButton*>(buttonName), Qt::LeftButton);
        // Comparing the whole list checks the number of calls as well as the value: a second call
        // would make it longer.
        QCOMPARE(calls, QList<int>{choice});
    }

    // The notice follows its parent's size and hands "知道了" to the callback.
    void noticeCallsBackByKick()
    {
        auto window = makeWindow();
        auto* layer = new QWidget(window.get());
        // The layer starts 30 pixels down and is smaller than the window, so a notice that sized
        // itself to the window would fail. Its geometry is in the layer's coordinates: (0, 0,
        // 1200, 670).
        layer->setGeometry(0, 30, 1200, 670);
        layer->show();
        int backs = 0;
        auto* notice = new Notice(layer, [&backs] { ++backs; });
        notice->show();
        QCOMPARE(notice->geometry(), layer->rect());
        QCOMPARE(notice->card()->size(), QSize(320, 152));
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("text"))->text(), QStringLiteral("该账号已在其他设备登录"));
        QTest::mouseClick(notice->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        QCOMPARE(backs, 1);
    }

    // The veil shows what lies beneath the layer, not what is stacked above it.
    void veilPicturesOnlyWhatLiesBeneath()
    {
        auto window = makeWindow();
        auto* below = new QWidget(window.get());
        // A plain QWidget does not paint its palette background unless this is set, and the
        // picture would then lack the red.
        below->setAutoFillBackground(true);
        QPalette red = below->palette();
        red.setColor(QPalette::Window, Qt::red);
        below->setPalette(red);
        below->setGeometry(window->rect());
        below->show();
        auto* notice = new Notice(window.get(), [] {});
        // Created after the notice and so stacked above it, since a new child goes on top of its
        // siblings.
        auto* above = new QWidget(window.get());
        above->setAutoFillBackground(true);
        QPalette green = above->palette();
        green.setColor(QPalette::Window, Qt::green);
        above->setPalette(green);
        above->setGeometry(0, 0, 1200, 30);
        above->show();
        // Shown last, when both coloured widgets are visible, so the green strip is there to be
        // pictured if the veil did not leave it out.
        notice->show();
        // The point (600, 10) lies in the top 30 pixels, where the green strip covers the red
        // widget. Red at that point means the strip was excluded.
        const QColor seen = notice->veil()->backdrop().pixelColor(600, 10);
        QCOMPARE(seen.red(), 255);
        QCOMPARE(seen.green(), 0);
    }
};
HALVANE_TEST(KickScreensTest);

// Covers the binding dialog on its own, with a fetch function handed in, and the check that opens
// it, with a stub server. Finishing with 1 means bound, and with 0 closed by the user.
class WechatBindingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pollingClosesOnceBoundWithAToast()
    {
        auto window = makeWindow();
        // The success toast needs a host widget. It is cleared at the end of the test because the
        // window is destroyed there and the host is process-wide.
        GlobalToast::setHost(window.get());
        int polls = 0;
        auto* dialog = new BingWechatDialog(window.get(), QString(), true);
        // The interval and the fetch function are set before show, which is what starts the
        // polling.
        dialog->setPollInterval(fastPollMs);
        // Three polls tell the story: the first throws, the second finds an empty wx_openid, and
        // the third finds o-1 and closes the dialog.
        dialog->setUserInfoFetch([&polls]() -> QCoro::Task<std::optional<QJsonObject>> {
            ++polls;
            if (polls == 1)
                throw std::runtime_error("network down"); // one failed poll changes nothing
            if (polls == 2)
                co_return QJsonObject{{QStringLiteral("uid"), 7}, {QStringLiteral("wx_openid"), QString()}};
            co_return QJsonObject{{QStringLiteral("uid"), 7}, {QStringLiteral("wx_openid"), QStringLiteral("o-1")}};
        });
        dialog->show();
        QSignalSpy finished(dialog, &DialogFrame::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(finished.first().first().toInt(), 1);
        // Exactly 3 shows that neither the exception nor the empty value ended the polling, and
        // that it stopped after the bound answer.
        QCOMPARE(polls, 3);
        const QList<QLabel*> toasts = window->findChildren<QLabel*>(QStringLiteral("globalToast"));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->text(), QStringLiteral("绑定微信成功"));
        GlobalToast::setHost(nullptr);
    }

    void theCrossStopsPolling()
    {
        auto window = makeWindow();
        GlobalToast::setHost(window.get());
        int polls = 0;
        QPointer<BingWechatDialog> dialog = new BingWechatDialog(window.get(), QString(), true);
        dialog->setPollInterval(fastPollMs);
        // This fetch would report a bound account at once, so a single stray poll would show up as
        // a result of 1, a toast or a nonzero count.
        dialog->setUserInfoFetch([&polls]() -> QCoro::Task<std::optional<QJsonObject>> {
            ++polls;
            co_return QJsonObject{{QStringLiteral("wx_openid"), QStringLiteral("o-1")}};
        });
        dialog->show();
        QVERIFY(dialog->isPolling());
        QSignalSpy finished(dialog.data(), &DialogFrame::finished);
        // Clicked straight after show, before the first interval can elapse. The first poll comes
        // after an interval and not on show, which is why the count can still be 0.
        QTest::mouseClick(dialog->findChild<CloseCross*>(QStringLiteral("close")), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), 0);
        QTRY_VERIFY(!dialog);
        // Many poll intervals pass: a timer that outlived the dialog would have polled.
        QTest::qWait(20 * fastPollMs);
        // Twenty intervals of 10 ms make 200 ms without a poll after the dialog was deleted.
        QCOMPARE(polls, 0);
        QVERIFY(window->findChildren<QLabel*>(QStringLiteral("globalToast")).isEmpty());
        GlobalToast::setHost(nullptr);
    }

    void layout()
    {
        auto window = makeWindow();
        auto* dialog = new BingWechatDialog(window.get(), QString(), false);
        dialog->show();
        QVERIFY(!dialog->isPolling());
        // A 500 by 500 card in the 1200 by 700 window is centred at x = (1200 - 500) / 2 = 350 and
        // y = (700 - 500) / 2 = 100.
        QCOMPARE(dialog->card()->geometry(), QRect(350, 100, 500, 500));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("qr"))->size(), QSize(184, 184));
        QCOMPARE(dialog->findChild<CloseCross*>(QStringLiteral("close"))->size(), QSize(16, 16));
    }

    // A bound account goes on at once: no request, no dialog.
    void boundAccountSkipsEverything()
    {
        auto window = makeWindow();
        const QJsonObject record{{QStringLiteral("uid"), 7}, {QStringLiteral("wx_openid"), QStringLiteral("o-1")}};
        auto task = WechatBindUtil::checkAndBind(window.get(), record);
        // Asked before waiting, because waitFor would hide a suspension. A task that is ready here
        // ran to its end inside the call, so it cannot have waited for a request.
        QVERIFY(task.isReady());
        QVERIFY(QCoro::waitFor(std::move(task)));
        QVERIFY(!window->findChild<BingWechatDialog*>());
    }

    // Not bound: a binding code is fetched, the dialog polls the user record,
    // closes once bound with the toast, and the check still answers false.
    void unboundAccountIsOfferedTheBinding()
    {
        StubHttpServer server;
        server.answerJson(
            wxQrPath,
            {ok(QJsonObject{{u"qrcode_buff"_s, QString(QStringLiteral("data:image/png;base64,") + tinyPngBase64())}})});
        // The answers are served in order, one for each poll: the first is still unbound and the
        // second carries o-7.
        server.answerJson(userInfoPath,
                          {ok(QJsonObject{{u"uid"_s, 7}, {u"wx_openid"_s, u""_s}}),
                           ok(QJsonObject{{u"uid"_s, 7}, {u"wx_openid"_s, u"o-7"_s}})});
        LoggedInWorld world(server.url());
        auto window = makeWindow();
        GlobalToast::setHost(window.get());
        // The record has no wx_openid at all, which counts as not bound, just like an empty one.
        // The task is kept and not awaited yet, so the open dialog can be observed while the check
        // is pending.
        auto check = WechatBindUtil::checkAndBind(window.get(), QJsonObject{{u"uid"_s, 7}});
        QTRY_VERIFY(window->findChild<BingWechatDialog*>());
        QCOMPARE(server.count(wxQrPath), 1);
        // The dialog is made inside the check, so it polls at its own interval here and not at the
        // fast one. False tells the caller not to go on, even though the account has just been
        // bound.
        QVERIFY(!QCoro::waitFor(std::move(check)));
        QCOMPARE(server.count(userInfoPath), 2);
        QTRY_VERIFY(!window->findChild<BingWechatDialog*>());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("globalToast"))->text(), QStringLiteral("绑定微信成功"));
        GlobalToast::setHost(nullptr);
    }

    // No code in the answer: no dialog, false.
    void noBindingCodeShowsNothing()
    {
        StubHttpServer server;
        // This answer succeeds but carries no qrcode_buff, so the check gives up after its one
        // request.
        server.answerJson(wxQrPath, {ok()});
        LoggedInWorld world(server.url());
        auto window = makeWindow();
        QVERIFY(!QCoro::waitFor(WechatBindUtil::checkAndBind(window.get(), QJsonObject{{u"wx_openid"_s, u""_s}})));
        QCOMPARE(server.count(wxQrPath), 1);
        QVERIFY(!window->findChild<BingWechatDialog*>());
    }

    // The text is the piece between the first and the second comma: a,b,c gives b, and a data URL
    // gives its base64 part. Without a comma or without the field the result is empty.
    void qrTextOfTheAnswer_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("data URL") << QJsonObject{{u"qrcode_buff"_s, u"data:image/png;base64,iVBORw0K"_s}}
                                  << QStringLiteral("iVBORw0K");
        QTest::newRow("second piece only") << QJsonObject{{u"qrcode_buff"_s, u"a,b,c"_s}} << QStringLiteral("b");
        QTest::newRow("no comma") << QJsonObject{{u"qrcode_buff"_s, u"iVBORw0K"_s}} << QString();
        QTest::newRow("absent") << QJsonObject{} << QString();
    }
    void qrTextOfTheAnswer()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, text);
        QCOMPARE(WechatBindUtil::qrBase64Of(body), text);
    }
};
HALVANE_TEST(WechatBindingTest);

// Covers the dialog's states: offered, downloading, done and failed. The dialog reports the user's
// answer through its callback, while progress and errors are pushed in from outside.
class UpdateDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offeredThenDownloadingThenDone()
    {
        auto window = makeWindow();
        QList<bool> accepted;
        auto* dialog = new UpdateDialog(window.get(), [&accepted](bool accept) { accepted << accept; });
        dialog->show();
        // A 400 by 200 card in the 1200 by 700 window is centred at x = 400 and y = (700 - 200) /
        // 2 = 250.
        QCOMPARE(dialog->card()->geometry(), QRect(400, 250, 400, 200));
        auto* update = dialog->findChild<QPushButton*>(QStringLiteral("update"));
        auto* status = dialog->findChild<QLabel*>(QStringLiteral("status"));
        auto* bar = dialog->findChild<RoundProgressBar*>(QStringLiteral("progress"));
        QCOMPARE(update->size(), QSize(120, 36));
        QVERIFY(update->isVisible() && !status->isVisible() && !bar->isVisible());
        QVERIFY(dialog->card()->color().alpha() > 0);

        // The click switches the dialog to its downloading look by itself, before any progress has
        // been reported.
        QTest::mouseClick(update, Qt::LeftButton);
        QCOMPARE(accepted, QList<bool>{true});
        QVERIFY(!update->isVisible() && status->isVisible() && bar->isVisible());
        // While downloading the card turns fully transparent, leaving the bar and the status text
        // without a panel behind them.
        QCOMPARE(dialog->card()->color().alpha(), 0);
        QCOMPARE(bar->height(), 10);

        dialog->setProgress(0.4);
        QCOMPARE(bar->value(), 0.4);
        QCOMPARE(status->text(), QStringLiteral("正在下载更新文件，请稍后..."));
        // Progress is a fraction from 0 to 1. A value of 0.9999 must not be rounded up to done;
        // the text changes at 1.0.
        dialog->setProgress(0.9999);
        QCOMPARE(status->text(), QStringLiteral("正在下载更新文件，请稍后..."));
        dialog->setProgress(1.0);
        QCOMPARE(status->text(), QStringLiteral("更新完成，请稍后..."));
        // A click outside does not dismiss it.
        QTest::mouseClick(dialog->veil(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(dialog->isVisible());
    }

    // A failed download shows its reason with a retry and a way out, instead
    // of "正在下载" for the rest of the run.
    void aFailedDownloadOffersRetryAndLater()
    {
        auto window = makeWindow();
        QList<bool> accepted;
        auto* dialog = new UpdateDialog(window.get(), [&accepted](bool accept) { accepted << accept; });
        dialog->show();
        QTest::mouseClick(button(dialog, "update"), Qt::LeftButton);
        dialog->setProgress(0.4);
        dialog->setError(QStringLiteral("更新文件下载失败，请检查网络后重试"));

        auto* status = dialog->findChild<QLabel*>(QStringLiteral("status"));
        // Looked up after setError, and tested for null below, so the test does not require the
        // label to exist before a failure.
        auto* error = dialog->findChild<QLabel*>(QStringLiteral("error"));
        QVERIFY(error && error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("更新文件下载失败，请检查网络后重试"));
        QVERIFY(!status->isVisible());
        // The failed state brings the card's background back, undoing the transparency of the
        // download.
        QVERIFY(dialog->card()->color().alpha() > 0);
        QCOMPARE(button(dialog, "retry")->text(), QStringLiteral("重试"));
        QCOMPARE(button(dialog, "later")->text(), QStringLiteral("暂不更新"));

        QTest::mouseClick(button(dialog, "retry"), Qt::LeftButton);
        // The extra parentheses keep the comma inside the braces from being read as another macro
        // argument.
        QCOMPARE(accepted, (QList<bool>{true, true}));
        QVERIFY(!error->isVisible() && status->isVisible());
        QCOMPARE(status->text(), QStringLiteral("正在下载更新文件，请稍后..."));

        // A second failure has to return from the downloading look to the error look. Declining
        // then adds false after the two accepts.
        dialog->setError(QStringLiteral("更新文件校验失败，请重新下载"));
        QTest::mouseClick(button(dialog, "later"), Qt::LeftButton);
        QCOMPARE(accepted, (QList<bool>{true, true, false}));
    }
};
HALVANE_TEST(UpdateDialogTest);

// Every dialog and popup holds the keyboard while it is open, whatever opened it.
class DialogKeyboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(waitForThrottle()); }
    void cleanup()
    {
        // Opening a flow or queue dialog can leave these process-wide flags set, so both are
        // cleared before the next row or test starts.
        GlobalNotify::instance().setFlowDialogShow(false);
        GlobalNotify::instance().setQueueDialogShow(false);
    }

    // The focus goes inside on open (to the first control, or to the frame
    // when it has none), Tab and Shift+Tab stay inside, keys for the button
    // beneath do nothing, Escape takes the way out where there is one, and
    // the focus returns to the button once the dialog is gone.
    void holdsTheKeyboard_data()
    {
        // The kind selects the branch in openDialogOfKind, the first focus is an object name, and
        // the last column says whether Escape counts as a way out.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("firstFocus");
        QTest::addColumn<bool>("escapes");
        auto row = [](const char* name, const char* kind, const char* firstFocus, bool escapes) {
            QTest::newRow(name) << QString::fromUtf8(kind) << QString::fromUtf8(firstFocus) << escapes;
        };
        row("end-of-service", "end-of-service", "cancel", true);
        row("kick prompt", "kick prompt", "cancel", true);
        row("kick notice: its only button", "kick notice", "ok", true);
        // The one row where Escape must do nothing: the offer has no button to decline, so the
        // exit count stays 0 and the test hides the dialog itself.
        row("update offered: no way out", "update offered", "update", false);
        row("update failed: 暂不更新", "update failed", "later", true);
        // With no focusable control inside, the expected name is that of the dialog frame, which
        // takes the focus so that keys do not stay with the page.
        row("WeChat binding: no control takes focus", "WeChat binding", "bingWechatDialog", true);
        row("queue wait", "queue wait", "cancel", true);
        row("no zone: 关闭", "no zone", "confirm", true);
        row("no coin", "no coin", "cancel", true);
        row("end of flow", "end of flow", "cancel", true);
        row("real-name form: the first field", "real-name form", "name", true);
        row("zone page", "zone page", "close", true);
    }
    void holdsTheKeyboard()
    {
        QFETCH(QString, kind);
        QFETCH(QString, firstFocus);
        QFETCH(bool, escapes);
        FrameWithPopups frame;
        QWidget* window = frame.window.get();
        // The page button takes the focus before the dialog opens, as that is the place the focus
        // must come back to.
        QPushButton* page = frame.pageButton();
        QSignalSpy pagePresses(page, &QPushButton::clicked);
        QCOMPARE(window->focusWidget(), page);

        const OpenedDialog dialog = openDialogOfKind(kind, frame);
        QVERIFY(dialog.overlay && dialog.overlay->isVisible());
        QCOMPARE(focusName(window), firstFocus);
        // The focus is checked after each step and not just at the end, so a step that leaves the
        // dialog and a later one that returns to it are not missed.
        for (int i = 0; i < 5; ++i) {
            type(window, Qt::Key_Tab);
            QVERIFY2(inside(dialog.overlay, window->focusWidget()), qPrintable(focusName(window)));
        }
        for (int i = 0; i < 5; ++i) {
            // Qt reports Shift+Tab as the Backtab key together with the Shift modifier.
            type(window, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(inside(dialog.overlay, window->focusWidget()), qPrintable(focusName(window)));
        }
        // These keys are sent straight to the covered button, which would answer both. Moving the
        // focus away is not enough to pass: the keys themselves have to be held back.
        QTest::keyClick(page, Qt::Key_Space);
        QTest::keyClick(page, Qt::Key_Return);
        QCOMPARE(pagePresses.size(), 0);
        // Focus given away by code comes back.
        page->setFocus();
        QVERIFY(inside(dialog.overlay, window->focusWidget()));

        type(window, Qt::Key_Escape);
        // Checked before the overlay is hidden below, so that hiding it cannot be mistaken for the
        // exit.
        QCOMPARE(*dialog.exits, escapes ? 1 : 0);
        QCOMPARE(pagePresses.size(), 0);
        // The owner hides those that do not close themselves.
        if (dialog.overlay && dialog.overlay->isVisible())
            dialog.overlay->hide();
        // Compared without waiting, so the focus must be back as soon as the close or the hide has
        // returned.
        QCOMPARE(window->focusWidget(), page);
    }

    // A flow dialog over the zone page holds the keyboard; when it closes, the
    // focus goes back to where it was on the zone page, and the zone page
    // holds it again.
    void theTopmostOfStackedDialogsHoldsTheKeyboard()
    {
        FrameWithPopups frame;
        QWidget* window = frame.window.get();
        QPushButton* page = frame.pageButton();
        QPointer<QWidget> zones = frame.showPopup(Popup::region);
        // The zone page first focuses its close button, so another control is chosen here. Coming
        // back to this one shows that the earlier place was remembered and not just the default
        // restored.
        auto* remeasure = qobject_cast<Region*>(zones.data())->remeasureButton();
        remeasure->setFocus();
        QCOMPARE(window->focusWidget(), remeasure);

        // Opened directly on the window and not through the popup layers, so holding the keyboard
        // has to work across two ways of opening.
        QPointer<WaitDialog> wait = WaitDialog::open(window, {}, QString(), [] {});
        QVERIFY(inside(wait, window->focusWidget()));
        type(window, Qt::Key_Tab);
        type(window, Qt::Key_Tab);
        QVERIFY(inside(wait, window->focusWidget()));
        QSignalSpy zoneClosePresses(zones->findChild<QPushButton*>(u"close"_s), &QPushButton::clicked);
        // Space goes straight to a button of the covered zone page, which must be as deaf as the
        // page at the bottom while the wait dialog is on top.
        QTest::keyClick(zones->findChild<QPushButton*>(u"close"_s), Qt::Key_Space);
        QCOMPARE(zoneClosePresses.size(), 0);

        type(window, Qt::Key_Escape);
        // The first Escape closes the wait dialog alone. The object still exists at this point and
        // merely reports that it is closing, while the focus has already moved back.
        QVERIFY(wait->isClosing());
        QVERIFY(zones && zones->isVisible());
        QCOMPARE(window->focusWidget(), remeasure);
        type(window, Qt::Key_Tab);
        QVERIFY(inside(zones, window->focusWidget()));

        // With the wait dialog out of the way, a second Escape reaches the zone page, and the
        // focus falls back one more level to the page button.
        type(window, Qt::Key_Escape);
        QVERIFY(!frame.home.navigation()->isShown(Popup::region));
        QCOMPARE(window->focusWidget(), page);
    }

    // A popup that opens beneath an open one (the stack puts the zone page
    // under the real-name form) leaves the keyboard to the one on top; when
    // that one closes, the keyboard goes to the zone page, not to the page
    // beneath it.
    void aPopupOpenedBeneathLeavesTheKeyboardToTheTopOne()
    {
        FrameWithPopups frame;
        QWidget* window = frame.window.get();
        QPushButton* page = frame.pageButton();
        QWidget* form = frame.showPopup(Popup::identity);
        QCOMPARE(focusName(window), u"name"_s);
        // The zone page is shown second but goes below the form, so the order of opening and the
        // order of stacking differ here.
        QWidget* zones = frame.showPopup(Popup::region);
        QVERIFY(zones && zones->isVisible());
        QCOMPARE(focusName(window), u"name"_s);
        QVERIFY(inside(form, window->focusWidget()));

        type(window, Qt::Key_Escape);
        QVERIFY(!frame.home.navigation()->isShown(Popup::identity));
        // The form was opened while the page button had the focus. Returning there blindly would
        // put the keyboard beneath the zone page, which is still open.
        QVERIFY(inside(zones, window->focusWidget()));
        QVERIFY(window->focusWidget() != page);
    }

    // Layers restacked by their owner (the root screen raises its overlays in
    // a fixed order): the one left on top takes the keyboard.
    void theOverlayRaisedOnTopTakesTheKeyboard()
    {
        auto window = makeActiveWindow();
        auto* notice = new Notice(window.get(), [] {});
        notice->show();
        // Shown after the notice and stacked above it, so the prompt starts out with the keyboard.
        auto* prompt = new Loginkick(window.get(), [](KickChoice) {});
        prompt->show();
        QVERIFY(inside(prompt, window->focusWidget()));
        // Raising changes the stacking without a show or a hide, so no dialog opens or closes
        // here. The check that follows retries, since the focus may move only once the event loop
        // runs.
        notice->raise();
        QTRY_VERIFY(inside(notice, window->focusWidget()));
        type(window.get(), Qt::Key_Tab);
        QVERIFY(inside(notice, window->focusWidget()));
    }
};
HALVANE_TEST(DialogKeyboardTest);

#include "tst_dialogs.moc"
