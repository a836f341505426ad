/*
 * Opens a one-button reminder with a fixed message, parented to the host's window and raised on
 * top.
 */
#include "ui/flow/no_apply_dialog.h"

NoApplyDialog* NoApplyDialog::open(QWidget* host)
{
    auto* dialog = new NoApplyDialog(windowOf(host));
    dialog->showOver();
    return dialog;
}

NoApplyDialog::NoApplyDialog(QWidget* window)
    : FlowNoticeDialog(window, QStringLiteral("正在使用其他的区服,请先注销"))
{
    setObjectName(QStringLiteral("noApplyDialog"));
}
