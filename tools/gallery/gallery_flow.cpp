// The flow's dialogs, the queue panel and the real-name popup.

#include "gallery_backdrop.h"
#include "gallery_registry.h"

#include "core/flow/flow_dialog_texts.h"
#include "ui/flow/logout_dialog.h"
#include "ui/flow/no_apply_dialog.h"
#include "ui/flow/no_coin_dialog.h"
#include "ui/flow/no_zone_dialog.h"
#include "ui/flow/wait_dialog.h"

#include <QJsonObject>

namespace {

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

void logoutDialogFor(QWidget* window, qint64 state)
{
    galleryBackdrop(window);
    LogoutDialogInputs inputs;
    inputs.zoneId = 12;
    inputs.title = FlowDialogTexts::endFlowTitle(state);
    inputs.message = FlowDialogTexts::endFlowText(state);
    LogoutDialog::open(window, LogoutDialogVariant::Home, std::move(inputs), {});
}

} // namespace

GALLERY_SCENE(waitDialog, [](QWidget* window) -> void {
    galleryBackdrop(window);
    WaitDialog::open(window, waitZone(),
                     QStringLiteral("排队期间请勿关闭客户端，轮到您时将自动为您连接云电脑，超时未连接将自动取消排队资格"),
                     [] {});
});

GALLERY_SCENE(noCoinDialog_noShop, [](QWidget* window) -> void {
    galleryBackdrop(window);
    NoCoinDialog::open(window, QStringLiteral("金币不足,请联系管理员充值后再试!"), QStringLiteral("0"), [] {});
});

GALLERY_SCENE(noCoinDialog_shop, [](QWidget* window) -> void {
    galleryBackdrop(window);
    NoCoinDialog::open(window, QStringLiteral("时长不足,请充值后再试!"), QStringLiteral("1"), [] {});
});

GALLERY_SCENE(noZoneDialog, [](QWidget* window) -> void {
    galleryBackdrop(window);
    NoZoneDialog::open(window);
});

GALLERY_SCENE(noApplyDialog, [](QWidget* window) -> void {
    galleryBackdrop(window);
    NoApplyDialog::open(window);
});

GALLERY_SCENE(logoutDialog_applySuccess6, [](QWidget* window) -> void { logoutDialogFor(window, 6); });
GALLERY_SCENE(logoutDialog_queue4, [](QWidget* window) -> void { logoutDialogFor(window, 4); });
GALLERY_SCENE(logoutDialog_inuse2, [](QWidget* window) -> void { logoutDialogFor(window, 2); });
GALLERY_SCENE(logoutDialog_applying1, [](QWidget* window) -> void { logoutDialogFor(window, 1); });
