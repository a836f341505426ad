#pragma once

#include "ui/flow/flow_notice_dialog.h"

// The scene has no zone to apply in: "暂无配置区域,请联系管理员" and "关闭".
class NoZoneDialog : public FlowNoticeDialog {
    Q_OBJECT
public:
    // Shows the dialog over the window of `host`; it closes itself.
    static NoZoneDialog* open(QWidget* host);

    explicit NoZoneDialog(QWidget* window);
};
