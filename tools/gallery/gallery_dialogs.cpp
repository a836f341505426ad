// Dialogs and overlays of the shell: confirmation, kick prompt and notice,
// update dialog.

#include "gallery_backdrop.h"
#include "gallery_registry.h"

#include "ui/shell/kick_notice.h"
#include "ui/shell/login_kick.h"
#include "ui/shell/update_dialog.h"
#include "ui/widgets/pop_window_dialog.h"

#include <QCoroTask>
#include <QPushButton>

namespace {

// An action that finishes as soon as it is awaited, so confirming has no effect beyond the dialog.
// The co_return is what makes the lambda a coroutine.
PopWindowDialog::ConfirmAction noAction()
{
    return []() -> QCoro::Task<void> { co_return; };
}

// The raise puts the layer above the backdrop, which is a child of the same window.
void showLayer(QWidget* layer)
{
    layer->show();
    layer->raise();
}

} // namespace

GALLERY_SCENE(popWindowDialog_themed, [](QWidget* window) -> void {
    galleryBackdrop(window);
    PopWindowDialog::open(window, QStringLiteral("确定关闭应用吗?"),
                          QStringLiteral("关闭应用后将断开服务连接并停止计费"), noAction(), QStringLiteral("DARK"));
});

GALLERY_SCENE(popWindowDialog_light, [](QWidget* window) -> void {
    galleryBackdrop(window);
    PopWindowDialog::open(window, QStringLiteral("确定退出登录吗?"), QStringLiteral("退出登录后将取消区服排队"),
                          noAction(), QStringLiteral("LIGHT"));
});

GALLERY_SCENE(popWindowDialog_reminder, [](QWidget* window) -> void {
    galleryBackdrop(window);
    PopWindowDialog::open(window, QStringLiteral("提醒"), QStringLiteral("确认退出Halvane应用吗?"), noAction(),
                          QStringLiteral("DARK"));
});

GALLERY_SCENE(loginKick, [](QWidget* window) -> void {
    galleryBackdrop(window);
    // The choice handler ignores its argument, so pressing a button triggers nothing outside the
    // prompt.
    showLayer(new Loginkick(window, [](KickChoice) {}));
});

GALLERY_SCENE(kickNotice, [](QWidget* window) -> void {
    galleryBackdrop(window);
    showLayer(new Notice(window, [] {}));
});

namespace {

// Returns the dialog already shown, so a scene can drive it on into a later state. The callback
// does nothing, so it starts no download.
UpdateDialog* updateDialogOver(QWidget* window)
{
    galleryBackdrop(window);
    auto* dialog = new UpdateDialog(window, [](bool) {});
    showLayer(dialog);
    return dialog;
}

// Finds the button by its object name and clicks it as a user would; the handlers run before
// click() returns. Without a match it does nothing, so the name here must stay the same as the one
// the dialog sets.
void pressUpdate(UpdateDialog* dialog)
{
    if (auto* button = dialog->findChild<QPushButton*>(QStringLiteral("update")))
        button->click();
}

} // namespace

GALLERY_SCENE(updateDialog_offered, [](QWidget* window) -> void { updateDialogOver(window); });

// The press comes first and the progress after it, the order a real update would follow. Progress
// is a fraction, so 0.4 stands for 40 percent.
GALLERY_SCENE(updateDialog_downloading40, [](QWidget* window) -> void {
    UpdateDialog* dialog = updateDialogOver(window);
    pressUpdate(dialog);
    dialog->setProgress(0.4);
});

// The same path as the downloading scene, taken to the full fraction of 1.0.
GALLERY_SCENE(updateDialog_done, [](QWidget* window) -> void {
    UpdateDialog* dialog = updateDialogOver(window);
    pressUpdate(dialog);
    dialog->setProgress(1.0);
});

// The error arrives after progress has reached 0.4, so the dialog shows a failure partway through
// a download.
GALLERY_SCENE(updateDialog_failed, [](QWidget* window) -> void {
    UpdateDialog* dialog = updateDialogOver(window);
    pressUpdate(dialog);
    dialog->setProgress(0.4);
    dialog->setError(QStringLiteral("更新文件下载失败，请检查网络后重试"));
});
