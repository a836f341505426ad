// The flow's dialogs, the queue panel and the real-name popup.

#include "gallery_backdrop.h"
#include "gallery_registry.h"

#include "core/flow/flow_dialog_texts.h"
#include "core/state/global_notify.h"
#include "ui/flow/end_failed_dialog.h"
#include "ui/flow/logout_dialog.h"
#include "ui/flow/no_apply_dialog.h"
#include "ui/flow/no_coin_dialog.h"
#include "ui/flow/no_zone_dialog.h"
#include "ui/flow/wait_dialog.h"
#include "ui/home/home_model.h"
#include "ui/identity/identity.h"
#include "ui/queue/queue_panel.h"
#include "ui/widgets/global_toast.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace {

// The operator is a string while the id, delay and queue number are numbers; keep these types when
// editing the sample.
QJsonObject waitZone()
{
    return {
        {QStringLiteral("id"), 12},
        {QStringLiteral("name"), QStringLiteral("华东一区")},
        {QStringLiteral("operator"), QStringLiteral("2")},
        {QStringLiteral("delay_time"), 42},
        {QStringLiteral("queue_no"), 4},
    };
}

// The title and message come from FlowDialogTexts for the given state, so the scenes show the
// program's own wording instead of copies. The state itself is not passed to the dialog.
void logoutDialogFor(QWidget* window, qint64 state)
{
    galleryBackdrop(window);
    LogoutDialogInputs inputs;
    inputs.zoneId = 12;
    inputs.title = FlowDialogTexts::endFlowTitle(state);
    inputs.message = FlowDialogTexts::endFlowText(state);
    // The inputs are moved into the call, so they must not be read after this line.
    LogoutDialog::open(window, LogoutDialogVariant::Home, std::move(inputs), {});
}

} // namespace

// The backdrop is made first, here as in the other scenes, so that the dialog is stacked above it.
GALLERY_SCENE(waitDialog, [](QWidget* window) -> void {
    galleryBackdrop(window);
    WaitDialog::open(
        window, waitZone(),
        QStringLiteral("排队期间请勿关闭客户端，轮到您时将自动为您连接云电脑，超时未连接将自动取消排队资格"), [] {});
});

// The flag is false for a user without a shop; the next scene passes true, with a different
// message.
GALLERY_SCENE(noCoinDialog_noShop, [](QWidget* window) -> void {
    galleryBackdrop(window);
    NoCoinDialog::open(window, QStringLiteral("金币不足,请联系管理员充值后再试!"), false, [] {});
});

GALLERY_SCENE(noCoinDialog_shop, [](QWidget* window) -> void {
    galleryBackdrop(window);
    NoCoinDialog::open(window, QStringLiteral("时长不足,请充值后再试!"), true, [] {});
});

GALLERY_SCENE(noZoneDialog, [](QWidget* window) -> void {
    galleryBackdrop(window);
    NoZoneDialog::open(window);
});

GALLERY_SCENE(noApplyDialog, [](QWidget* window) -> void {
    galleryBackdrop(window);
    NoApplyDialog::open(window);
});

// The number at the end of each logout scene's name is the state it passes: 6, 4, 2 and 1.
GALLERY_SCENE(logoutDialog_applySuccess6, [](QWidget* window) -> void { logoutDialogFor(window, 6); });
GALLERY_SCENE(logoutDialog_queue4, [](QWidget* window) -> void { logoutDialogFor(window, 4); });
GALLERY_SCENE(logoutDialog_inuse2, [](QWidget* window) -> void { logoutDialogFor(window, 2); });
GALLERY_SCENE(logoutDialog_applying1, [](QWidget* window) -> void { logoutDialogFor(window, 1); });

GALLERY_SCENE(endFailedDialog_logout, [](QWidget* window) -> void {
    galleryBackdrop(window);
    // No raise is needed: a new child widget is placed above its existing siblings, and the
    // backdrop was made before it.
    auto* dialog = new EndFailedDialog(window, EndFailedDialog::Purpose::Logout);
    dialog->show();
});

GALLERY_SCENE(endFailedDialog_close, [](QWidget* window) -> void {
    galleryBackdrop(window);
    auto* dialog = new EndFailedDialog(window, EndFailedDialog::Purpose::Close);
    dialog->show();
});

namespace {

// A stand-in left column (275 wide, the column's own colour) with the queue
// panel where the column places it, and a model holding `user`.
void queuePanelFor(QWidget* window, const QJsonObject& user)
{
    galleryBackdrop(window);
    auto* column = new QWidget(window);
    column->setGeometry(0, 0, 275, window->height());
    // A plain child widget does not fill its own background, so without this the backdrop would
    // show through the column and the palette colour would go unused.
    column->setAutoFillBackground(true);
    QPalette palette = column->palette();
    // Uses the theme's left column colour, or black if the theme has none.
    palette.setColor(QPalette::Window, GlobalNotify::instance().theme().leftNab.bg.value_or(Qt::black));
    column->setPalette(palette);
    column->show();
    auto* model = new HomeModel(HomeCallbacks{}, user, column);
    auto* panel = new QueuePanel(column, model);
    // The position is relative to the column, which starts at the window's left edge, so it is the
    // same in window coordinates.
    panel->move(16, 260);
    // The column is already visible, and a child added after that stays hidden until it is shown
    // itself.
    panel->show();
}

// The state, the queue number and the use time vary. The zone and the balances are fixed, so even
// the record with state 0 still names zone 12.
QJsonObject heldRecord(int state, qint64 queueNo, qint64 useTime)
{
    return {
        {QStringLiteral("uid"), 10001},        {QStringLiteral("res_state"), state},
        {QStringLiteral("zone_id"), 12},       {QStringLiteral("zone_name"), QStringLiteral("华东一区 电信专线")},
        {QStringLiteral("queue_no"), queueNo}, {QStringLiteral("use_time"), useTime},
        {QStringLiteral("coin"), 120},         {QStringLiteral("duration"), 95},
    };
}

// Returns the popup so that a scene can fill in its fields and submit it.
Identity* identityOver(QWidget* window)
{
    galleryBackdrop(window);
    auto* identity = new Identity(window, nullptr);
    identity->show();
    identity->raise();
    return identity;
}

} // namespace

// This scene and the next two keep state 4 and change just the width of the queue number: 7, 1234
// and 12345.
GALLERY_SCENE(queuePanel_queue1digit, [](QWidget* window) -> void { queuePanelFor(window, heldRecord(4, 7, 0)); });
GALLERY_SCENE(queuePanel_queue4digits, [](QWidget* window) -> void { queuePanelFor(window, heldRecord(4, 1234, 0)); });
GALLERY_SCENE(queuePanel_queue5digits, [](QWidget* window) -> void { queuePanelFor(window, heldRecord(4, 12345, 0)); });
GALLERY_SCENE(queuePanel_applySuccess, [](QWidget* window) -> void { queuePanelFor(window, heldRecord(6, 0, 0)); });
// State 2 is the one scene with a use time above zero; its queue number is 0.
GALLERY_SCENE(queuePanel_inuse, [](QWidget* window) -> void { queuePanelFor(window, heldRecord(2, 0, 3725)); });
GALLERY_SCENE(queuePanel_free, [](QWidget* window) -> void { queuePanelFor(window, heldRecord(0, 0, 0)); });

GALLERY_SCENE(identity_empty, [](QWidget* window) -> void { identityOver(window); });

GALLERY_SCENE(identity_errors, [](QWidget* window) -> void {
    Identity* identity = identityOver(window);
    // Both inputs are meant to be refused: the name ends in a digit, and the number has 17 digits
    // where a Chinese resident identity number has 18 characters.
    identity->nameField()->setText(QStringLiteral("张三1"));
    identity->idCardField()->setText(QStringLiteral("11010519491231002"));
    // The toast host is global, so it is set before submit() for messages raised during the call,
    // and cleared afterwards so that it does not keep pointing at this scene's window.
    GlobalToast::setHost(window);
    identity->submit();
    GlobalToast::setHost(nullptr);
});
