#include "ui/flow/flow_notice_dialog.h"

#include "ui/flow/flow_dialog_look.h"
#include "ui/style/theme_follower.h"

namespace {

ConfirmTexts texts(const QString& message, const QString& action)
{
    if (action.isEmpty())
        return {.title = QStringLiteral("提醒"), .text = message, .confirm = QStringLiteral("关闭")};
    return {.title = QStringLiteral("提醒"), .text = message, .cancel = QStringLiteral("取消"), .confirm = action};
}

} // namespace

FlowNoticeDialog::FlowNoticeDialog(QWidget* window, const QString& message, const QString& action)
    : ConfirmDialog(window, action.isEmpty() ? FlowDialogLook::oneButton() : FlowDialogLook::twoButtons(),
                    texts(message, action))
{
    FlowDialogLook::inset(this);
    closeOnAnswer();
    Style::followTheme(this, &FlowNoticeDialog::applyTheme);
}

void FlowNoticeDialog::applyTheme()
{
    setColors(FlowDialogLook::colors());
}

QWidget* FlowNoticeDialog::windowOf(QWidget* host)
{
    return host->window();
}

void FlowNoticeDialog::showOver()
{
    show();
    raise();
}
