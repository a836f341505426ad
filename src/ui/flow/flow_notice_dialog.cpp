/*
 * Builds a reminder whose button count follows from one value: an empty action gives a single
 * button, a non-empty one gives two. Subclasses get the parent window through windowOf and call
 * showOver after construction.
 */
#include "ui/flow/flow_notice_dialog.h"

#include "core/state/global_notify.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/banded_dialog_look.h"

namespace {

ConfirmTexts texts(const QString& message, const QString& action)
{
    if (action.isEmpty())
        return {.title = QStringLiteral("提醒"), .text = message, .confirm = QStringLiteral("关闭")};
    return {.title = QStringLiteral("提醒"), .text = message, .cancel = QStringLiteral("取消"), .confirm = action};
}

} // namespace

// The look and the texts both test action.isEmpty(), and the two tests must agree or a button
// would lack its text or its place.
FlowNoticeDialog::FlowNoticeDialog(QWidget* window, const QString& message, const QString& action)
    : ConfirmDialog(window, action.isEmpty() ? BandedDialogLook::oneButton() : BandedDialogLook::twoButtons(),
                    texts(message, action))
{
    BandedDialogLook::inset(this);
    closeOnAnswer();
    Style::followTheme(this, &FlowNoticeDialog::applyTheme);
}

void FlowNoticeDialog::applyTheme()
{
    setColors(BandedDialogLook::colors(GlobalNotify::instance().skin()));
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
