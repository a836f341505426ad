/*
 * Opens a one-button reminder with a fixed message, parented to the host's window and raised on
 * top.
 */
#include "ui/flow/no_zone_dialog.h"

NoZoneDialog* NoZoneDialog::open(QWidget* host)
{
    auto* dialog = new NoZoneDialog(windowOf(host));
    dialog->showOver();
    return dialog;
}

NoZoneDialog::NoZoneDialog(QWidget* window)
    : FlowNoticeDialog(window, QStringLiteral("暂无配置区域,请联系管理员"))
{
    setObjectName(QStringLiteral("noZoneDialog"));
}
