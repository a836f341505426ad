/*
 * Opens the wait, no-coin and logout dialogs in a test window, presses their buttons and checks
 * texts, callbacks, closing and requests. The logout dialog tests run against a stub HTTP server,
 * while EndDialogProbe stands in for the opener and records what the dialog hands back. The tests
 * share process-wide state: the throttle lock, the GlobalNotify flags and the toast host. That is
 * why init() waits out the lock and lowers the flags before each test or data row, and cleanup()
 * takes the toast host away. A server must exist before the StubWorld that is built from its
 * address.
 */
#include "core/state/shop_offer.h"
#include "test_registry.h"
#include "test_window.h"
#include "throttle_wait.h"

#include "api_answers.h"
#include "stub_http_server.h"

#include "core/flow/flow_dialog_texts.h"
#include "core/helpers/throttle.h"
#include "core/state/global_notify.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/request/request_layer.h"
#include "ui/flow/logout_dialog.h"
#include "ui/flow/no_coin_dialog.h"
#include "ui/flow/wait_dialog.h"
#include "ui/widgets/dialog_closer.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/global_toast.h"
#include "ui/widgets/toast_feedback.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using test_window::button;
using test_window::makeWindow;

// Counts instead of searching, so a test can tell one toast from a doubled one and can also demand
// none. The text must match exactly, and a toast counts whether or not it is visible.
int toastsSaying(QWidget* window, const QString& text)
{
    int count = 0;
    for (QLabel* toast : window->findChildren<QLabel*>(QStringLiteral("globalToast")))
        count += toast->text() == text ? 1 : 0;
    return count;
}

// The request layer's failures shown as toasts, as in the running client.
struct RequestToasts {
    // The layer is given the address of the member, which is already constructed when this body
    // runs. The destructor takes it back before the member goes, so no later failure reaches a
    // dead object.
    RequestToasts() { RequestLayer::shared().setFeedback(&toasts); }
    ~RequestToasts() { RequestLayer::shared().setFeedback(nullptr); }
    ToastFeedback toasts;
};

// What an end dialog did, as its opener sees it.
struct EndDialogProbe {
    // Lists rather than flags, so a callback that ran twice shows up as a second entry and fails
    // the comparison.
    QList<QJsonValue> released;
    QStringList kills;
    QList<SharedDialog> shared;

    // The zone goes into the log text as well, so zone 12 gives "endflowFn test zone=12", which a
    // test can then look for in the log.
    LogoutDialogInputs inputs(qint64 zone)
    {
        LogoutDialogInputs in;
        in.zoneId = zone;
        in.title = QStringLiteral("提醒");
        in.message = QStringLiteral("确定取消区服排队?");
        in.logText = QStringLiteral("endflowFn test zone=%1").arg(zone);
        // Captures the probe itself, as the two callbacks below do, so the probe must stay alive
        // and in place for as long as the dialog may call back.
        in.onReleased = [this](const QJsonValue& state) { released << state; };
        return in;
    }
    // Only notes the reason; no process is ended in these tests.
    LogoutDialog::KillFlow killFlow()
    {
        return [this](const QString& reason) { kills << reason; };
    }
    // Notes the kind and drops the frame, so nothing here can close the dialog from outside. The
    // logout test passes a real DialogCloser instead because it needs the frame.
    LogoutDialog::OpenShared openShared()
    {
        return [this](SharedDialog kind, DialogFrame*) { shared << kind; };
    }
};

} // namespace

class FlowDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every data row too. Without the wait, the lock left by one row's press could
    // swallow the click of the next. A failed check here keeps the test itself from running.
    void init()
    {
        QVERIFY(waitForThrottle());
        GlobalNotify::instance().setFlowDialogShow(false);
        GlobalNotify::instance().setQueueDialogShow(false);
    }
    // Runs after a failed check as well. Each window is a local of its test and is gone by now, so
    // the host must not go on naming it.
    void cleanup() { GlobalToast::setHost(nullptr); }

    // The zone line with the carrier, the delay and the place in the queue.
    void waitDialogTexts_data()
    {
        QTest::addColumn<QJsonObject>("zone");
        QTest::addColumn<QString>("zoneText");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QString>("position");
        const QString name = QStringLiteral("华东一区");
        // Builds the zone record of one row. QJsonValue::Undefined leaves a key out altogether,
        // which is a different case from a key holding 0.
        auto zone = [&](const QJsonValue& op, const QJsonValue& queueNo, const QJsonValue& delay) {
            QJsonObject out{{QStringLiteral("name"), name}, {QStringLiteral("operator"), op}};
            if (!queueNo.isUndefined())
                out.insert(QStringLiteral("queue_no"), queueNo);
            if (!delay.isUndefined())
                out.insert(QStringLiteral("delay_time"), delay);
            return out;
        };
        // The place shown is the number ahead plus one: queue_no 4 gives "5".
        QTest::newRow("four ahead: fifth") << zone(2, 4, 42) << "华东一区(移动区)"
                                           << "42 ms"
                                           << "5";
        // The carrier code "2" as text must read like the number 2, and queue_no 0 means first in
        // line, shown as "1".
        QTest::newRow("carrier code as text") << zone(QStringLiteral("2"), 0, 12) << "华东一区(移动区)"
                                              << "12 ms"
                                              << "1";
        // Code 9 has no carrier name; the brackets stay and are empty.
        QTest::newRow("unknown carrier: empty label") << zone(9, 3, 80) << "华东一区()"
                                                      << "80 ms"
                                                      << "4";
        QTest::newRow("not measured shows the number") << zone(1, 0, 99999) << "华东一区(电信区)"
                                                       << "99999 ms"
                                                       << "1";
        // With queue_no left out the place is the same as for 0.
        QTest::newRow("no position: first") << zone(3, QJsonValue::Undefined, 99998) << "华东一区(联通区)"
                                            << "99998 ms"
                                            << "1";
    }
    void waitDialogTexts()
    {
        QFETCH(QJsonObject, zone);
        QFETCH(QString, zoneText);
        QFETCH(QString, delay);
        QFETCH(QString, position);
        auto window = makeWindow();
        WaitDialog* dialog = WaitDialog::open(window.get(), zone, QStringLiteral("请保持网络畅通"), [] {});
        // Compares the full text, because the shown text may be cut to the width of the label and
        // would then depend on the font.
        QCOMPARE(dialog->findChild<ElidedLabel*>(QStringLiteral("zoneName"))->fullText(), zoneText);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("delay"))->text(), delay);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("position"))->text(), position);
        // The prefix is the dialog's own; the notice was passed in without it.
        QCOMPARE(dialog->findChild<ElidedLabel*>(QStringLiteral("notice"))->fullText(),
                 QStringLiteral("连接说明: 请保持网络畅通"));
    }

    // A long notice stays on one line, cut with an ellipsis.
    void waitDialogCutsALongNotice()
    {
        auto window = makeWindow();
        WaitDialog* dialog = WaitDialog::open(window.get(), {}, QString(200, QChar(0x6392)), [] {});
        auto* notice = dialog->findChild<ElidedLabel*>(QStringLiteral("notice"));
        // shownText() is the text after cutting, so the ellipsis proves that the 200 characters
        // did not fit. The width check below proves that the label did not grow to make room for
        // them.
        QVERIFY(notice->shownText().endsWith(QChar(0x2026)));
        QVERIFY(notice->width() <= WaitDialog::cardSize.width());
    }

    void waitDialogButtons_data()
    {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("confirms");
        // The first value is the object name of the button to click, the second how often the
        // callback must have run.
        QTest::newRow("立即进入 applies") << "confirm" << 1;
        QTest::newRow("取消 does not") << "cancel" << 0;
    }
    void waitDialogButtons()
    {
        QFETCH(QString, pressed);
        QFETCH(int, confirms);
        auto window = makeWindow();
        int applied = 0;
        // The QPointer turns null once the dialog is destroyed, which is how the end of the test
        // sees that it is really gone.
        QPointer<WaitDialog> dialog = WaitDialog::open(window.get(), {}, QString(), [&applied] { ++applied; });
        QTest::mouseClick(button(dialog, pressed.toLatin1().constData()), Qt::LeftButton);
        // Checked without returning to the event loop, so the callback has to run within the
        // click. The dialog is then closing but may still exist, hence the polling for its
        // deletion.
        QCOMPARE(applied, confirms);
        QVERIFY(dialog->isClosing());
        QTRY_VERIFY(!dialog);
    }

    // Without the store ("0") the only way out is "关闭"; otherwise "立即前往"
    // charges after the dialog has closed, and "取消" does not.
    void noCoinDialog_data()
    {
        QTest::addColumn<QString>("showShop");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("hasCancel");
        QTest::addColumn<QString>("confirmText");
        QTest::addColumn<int>("charges");
        QTest::newRow("no store: 关闭") << "0"
                                        << "confirm" << false << "关闭" << 0;
        QTest::newRow("store: 立即前往") << "1"
                                         << "confirm" << true << "立即前往" << 1;
        QTest::newRow("store: 取消") << "1"
                                     << "cancel" << true << "立即前往" << 0;
        QTest::newRow("missing flag counts as store") << ""
                                                      << "confirm" << true << "立即前往" << 1;
    }
    void noCoinDialog()
    {
        QFETCH(QString, showShop);
        QFETCH(QString, pressed);
        QFETCH(bool, hasCancel);
        QFETCH(QString, confirmText);
        QFETCH(int, charges);
        auto window = makeWindow();
        int charged = 0;
        bool closedBeforeCharge = false;
        QPointer<NoCoinDialog> dialog;
        // The pointer is declared beforehand and captured by reference, so the callback sees the
        // dialog that open() returns only later.
        dialog = NoCoinDialog::open(window.get(), QStringLiteral("金币不足,请充值后再试!"),
                                    ShopOffer::offered(showShop), [&] {
                                        ++charged;
                                        // A dialog already destroyed counts as closed, and the
                                        // null test must come first to keep isClosing() off a null
                                        // pointer.
                                        closedBeforeCharge = !dialog || dialog->isClosing();
                                    });
        QCOMPARE(button(dialog, "cancel") != nullptr, hasCancel);
        QCOMPARE(button(dialog, "confirm")->text(), confirmText);
        QCOMPARE(dialog->textLabel()->text(), QStringLiteral("金币不足,请充值后再试!"));
        QTest::mouseClick(button(dialog, pressed.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(charged, charges);
        // The flag keeps its initial false in rows that charge nothing, so it says something only
        // when the callback ran.
        if (charges)
            QVERIFY(closedBeforeCharge);
        QTRY_VERIFY(!dialog);
    }

    // Two presses of "确定": one release, one report, one toast, one kill -
    // whether the second comes at once or after the lock while the release
    // still waits for its answer.
    void endDialogReleasesOnce_data()
    {
        QTest::addColumn<bool>("afterLock");
        QTest::newRow("two quick presses") << false;
        QTest::newRow("second press after the lock") << true;
    }
    void endDialogReleasesOnce()
    {
        QFETCH(bool, afterLock);
        StubHttpServer server;
        server.answerJson(apiPath(QStringLiteral("releaseresource")),
                          {stub_api::ok(QJsonObject{{QStringLiteral("res_state"), 0}})});
        // The answer has to stay out longer than the throttle lock. The second press then meets a
        // free lock and a pending release, so the lock can no longer be what stops it.
        if (afterLock)
            server.delay(apiPath(QStringLiteral("releaseresource")), 3000);
        StubWorld world(server.url());
        PreferenceStore::instance().setValue(PrefKey::flow_id, QStringLiteral("F-77"));
        auto window = makeWindow();
        GlobalToast::setHost(window.get());
        EndDialogProbe probe;
        QPointer<LogoutDialog> dialog = LogoutDialog::open(window.get(), LogoutDialogVariant::Home, probe.inputs(12),
                                                           probe.openShared(), probe.killFlow());
        // The Home variant is announced as the Flow kind. The probe's callback only records, so
        // the raised flag checked next does not come from it.
        QCOMPARE(probe.shared, QList<SharedDialog>{SharedDialog::Flow});
        QVERIFY(GlobalNotify::instance().flowDialogShow());

        QPushButton* confirm = button(dialog, "confirm");
        QTest::mouseClick(confirm, Qt::LeftButton);
        if (afterLock)
            QVERIFY(waitForThrottle());
        // Calls confirm() directly instead of clicking, so the press counts even if the button is
        // disabled meanwhile. The dialog may already be gone after a quick answer, hence the null
        // test.
        if (dialog)
            dialog->confirm();
        // Ten seconds leave room for the three-second delay of the slow row.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, 10000);

        QCOMPARE(server.count(apiPath(QStringLiteral("releaseresource"))), 1);
        QCOMPARE(server.jsonSentTo(apiPath(QStringLiteral("releaseresource")))
                     .first()
                     .value(QStringLiteral("zone_id"))
                     .toInt(),
                 12);
        // The opener receives the bare res_state value of the answer, here 0, not the whole body.
        QCOMPARE(probe.released, QList<QJsonValue>{QJsonValue(0)});
        QCOMPARE(probe.kills, QStringList{QStringLiteral("kill Fennimar.exe: endFlow homepage")});
        QCOMPARE(toastsSaying(window.get(), QStringLiteral("操作成功")), 1);
        QCOMPARE(world.logText().count(QStringLiteral("endflowFn test zone=12")), 1);
        QVERIFY(!GlobalNotify::instance().flowDialogShow());
    }

    // "取消" clears the variant's flag and releases nothing.
    void endDialogCancel_data()
    {
        QTest::addColumn<int>("variant");
        // The variant travels through the data table as an int and is cast back in the test.
        QTest::newRow("queue") << int(LogoutDialogVariant::Queue);
        QTest::newRow("home") << int(LogoutDialogVariant::Home);
    }
    void endDialogCancel()
    {
        QFETCH(int, variant);
        const auto kind = LogoutDialogVariant(variant);
        StubHttpServer server;
        StubWorld world(server.url());
        auto window = makeWindow();
        GlobalToast::setHost(window.get());
        EndDialogProbe probe;
        QPointer<LogoutDialog> dialog = LogoutDialog::open(window.get(), kind, probe.inputs(7), probe.openShared(),
                                                           probe.killFlow());
        QVERIFY(DialogCloser::flag(LogoutDialog::sharedKind(kind)));
        QTest::mouseClick(button(dialog, "cancel"), Qt::LeftButton);
        // The flag must fall within the click itself, before the dialog is destroyed.
        QVERIFY(!DialogCloser::flag(LogoutDialog::sharedKind(kind)));
        QTRY_VERIFY(!dialog);
        // Gives a request sent by mistake time to reach the server; without the pause a count of 0
        // would prove little.
        QTest::qWait(50);
        QCOMPARE(server.count(apiPath(QStringLiteral("releaseresource"))), 0);
        QVERIFY(probe.released.isEmpty());
        QVERIFY(probe.kills.isEmpty());
        QCOMPARE(toastsSaying(window.get(), QStringLiteral("操作成功")), 0);
        // Cancelling must not take the shared lock, or the user's next throttled action would be
        // dropped.
        QVERIFY(!throttleLocked());
    }

    // A failed release may leave the machine billing: it is said (the
    // service's refusal, or our own words when the answer names no state),
    // nothing is killed, reported or handed back, the dialog stays, and the
    // next press, once the service answers, ends the machine.
    void failedReleaseKeepsTheMachine_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("queue, refused") << int(LogoutDialogVariant::Queue)
                                        << stub_api::refusal(500, QStringLiteral("服务繁忙"))
                                        << QStringLiteral("服务繁忙");
        // The service reports success here but names no state, so there is no refusal text to show
        // and the dialog uses its own.
        QTest::newRow("home, no state in the answer")
            << int(LogoutDialogVariant::Home) << stub_api::ok() << QStringLiteral("结束服务失败,请重试");
        // A state that is present but null counts as a failure too, unlike 0, which ends the
        // machine.
        QTest::newRow("home, a null state")
            << int(LogoutDialogVariant::Home) << stub_api::ok(QJsonObject{{QStringLiteral("res_state"), QJsonValue()}})
            << QStringLiteral("结束服务失败,请重试");
    }
    void failedReleaseKeepsTheMachine()
    {
        QFETCH(int, variant);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, toast);
        const auto kind = LogoutDialogVariant(variant);
        StubHttpServer server;
        // The answers are served in order: the first press gets the failing one, the second gets
        // res_state 0.
        server.answerJson(apiPath(QStringLiteral("releaseresource")),
                          {answer, stub_api::ok(QJsonObject{{QStringLiteral("res_state"), 0}})});
        StubWorld world(server.url());
        auto window = makeWindow();
        GlobalToast::setHost(window.get());
        // Needs a name: an unnamed temporary would be destroyed at the end of this statement and
        // unregister the feedback before the first request.
        const RequestToasts requestToasts;
        EndDialogProbe probe;
        QPointer<LogoutDialog> dialog = LogoutDialog::open(window.get(), kind, probe.inputs(9), probe.openShared(),
                                                           probe.killFlow());
        QTest::mouseClick(button(dialog, "confirm"), Qt::LeftButton);
        QTRY_COMPARE(toastsSaying(window.get(), toast), 1);
        // The toast may show before the dialog has left its releasing state, so that state is
        // polled before the checks that follow.
        QTRY_VERIFY(dialog && !dialog->isReleasing());
        QVERIFY(!dialog->isClosing());
        QVERIFY(button(dialog, "confirm")->isEnabled());
        QVERIFY(probe.released.isEmpty());
        QVERIFY(probe.kills.isEmpty());
        QCOMPARE(toastsSaying(window.get(), QStringLiteral("操作成功")), 0);
        QVERIFY(!world.logText().contains(QStringLiteral("endflowFn test zone=9")));
        QVERIFY(DialogCloser::flag(LogoutDialog::sharedKind(kind)));

        // Try again once the lock of the first press has passed.
        QVERIFY(waitForThrottle());
        QTest::mouseClick(button(dialog, "confirm"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, 10000);
        // Two requests but, in the checks below, one hand-back, one kill and one success toast:
        // the failed try must have added nothing.
        QCOMPARE(server.count(apiPath(QStringLiteral("releaseresource"))), 2);
        QCOMPARE(probe.released, QList<QJsonValue>{QJsonValue(0)});
        QCOMPARE(probe.kills, QStringList{LogoutDialog::killReason(kind)});
        QCOMPARE(toastsSaying(window.get(), QStringLiteral("操作成功")), 1);
        QVERIFY(!DialogCloser::flag(LogoutDialog::sharedKind(kind)));
    }

    // A press while another throttled action holds the lock (a launch) is
    // dropped: nothing is released and the dialog stays.
    void endDialogWaitsForTheSharedLock()
    {
        StubHttpServer server;
        StubWorld world(server.url());
        auto window = makeWindow();
        EndDialogProbe probe;
        QPointer<LogoutDialog> dialog = LogoutDialog::open(window.get(), LogoutDialogVariant::Home, probe.inputs(3),
                                                           probe.openShared(), probe.killFlow());
        int launches = 0;
        // Runs its action and holds the lock for 2000 ms, so the click right after it and the 100
        // ms wait both fall inside the lock. The launch count of 1 shows that the action really
        // ran. What is left of the lock is waited out by the next init().
        throttle([&launches] { ++launches; }, 2000);
        QTest::mouseClick(button(dialog, "confirm"), Qt::LeftButton);
        QTest::qWait(100);
        QCOMPARE(launches, 1);
        QVERIFY(dialog && !dialog->isClosing() && !dialog->isReleasing());
        QCOMPARE(server.count(apiPath(QStringLiteral("releaseresource"))), 0);
        QVERIFY(GlobalNotify::instance().flowDialogShow());
    }

    // A logout closes an open end dialog through the closer, clearing its flag,
    // without releasing.
    void logoutClosesTheEndDialog_data() { endDialogCancel_data(); }
    void logoutClosesTheEndDialog()
    {
        QFETCH(int, variant);
        const auto kind = LogoutDialogVariant(variant);
        StubHttpServer server;
        StubWorld world(server.url());
        auto window = makeWindow();
        DialogCloser closer;
        EndDialogProbe probe;
        // Hands the frame to a real closer, which is captured by reference and so must outlive the
        // calls.
        QPointer<LogoutDialog> dialog = LogoutDialog::open(
            window.get(), kind, probe.inputs(5),
            [&closer](SharedDialog shared, DialogFrame* frame) { closer.opened(shared, frame); }, probe.killFlow());
        QCOMPARE(closer.openDialog(LogoutDialog::sharedKind(kind)), dialog.data());
        closer.closeOpenDialogs();
        // The closer clears the flag at once, while the dialog itself may take until later to go.
        QVERIFY(!DialogCloser::flag(LogoutDialog::sharedKind(kind)));
        QTRY_VERIFY(!dialog);
        QCOMPARE(server.count(apiPath(QStringLiteral("releaseresource"))), 0);
        QVERIFY(probe.kills.isEmpty());
    }
};

// The moc include below is needed because a Q_OBJECT class is defined in a .cpp file.
HALVANE_TEST(FlowDialogsTest);
#include "tst_flow_dialogs.moc"
