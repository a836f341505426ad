// The four toast kinds, stacked as they appear below the window's top centre.

#include "gallery_backdrop.h"
#include "gallery_registry.h"

#include "ui/widgets/global_toast.h"

GALLERY_SCENE(toasts_all_kinds, [](QWidget* window) -> void {
    galleryBackdrop(window);
    GlobalToast::setHost(window);
    GlobalToast::showSuccessToast(QStringLiteral("登录成功"));
    GlobalToast::showErrorToast(QStringLiteral("网络异常，请稍后再试"));
    GlobalToast::showWarningToast();
    GlobalToast::showToast(QStringLiteral("已复制到剪贴板"), 3, 180);
    GlobalToast::setHost(nullptr);
});
