#pragma once

#include "ui/flow/flow_notice_dialog.h"

#include <functional>

// Too little balance for the chosen billing mode. When the client offers
// no store: one wide "关闭". Otherwise "取消" and
// "立即前往", which closes the dialog and then calls `onCharge`.
class NoCoinDialog : public FlowNoticeDialog {
    Q_OBJECT
public:
    // Shows the dialog over the window of `host`; it closes itself.
    static NoCoinDialog* open(QWidget* host, const QString& message, bool shopOffered, std::function<void()> onCharge);

    NoCoinDialog(QWidget* window, const QString& message, bool shopOffered, std::function<void()> onCharge);
};
