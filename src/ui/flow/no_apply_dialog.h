#pragma once

#include "ui/flow/flow_notice_dialog.h"

// The user holds a resource in another zone: "正在使用其他的区服,请先注销"
// and "关闭".
class NoApplyDialog : public FlowNoticeDialog {
    Q_OBJECT
public:
    // Shows the dialog over the window of `host`; it closes itself.
    static NoApplyDialog* open(QWidget* host);

    explicit NoApplyDialog(QWidget* window);
};
