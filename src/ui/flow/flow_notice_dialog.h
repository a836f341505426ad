#pragma once

#include "ui/widgets/confirm_dialog.h"

// The flow's reminders: title "提醒", a message, and either one wide "关闭"
// or "取消" beside an action. Fills its parent (the window), closes on either
// button and follows the theme mode of the shared state.
class FlowNoticeDialog : public ConfirmDialog {
    Q_OBJECT
public:
    // Without an action one button "关闭"; with one, "取消" and `action`.
    FlowNoticeDialog(QWidget* window, const QString& message, const QString& action = QString());

    void applyTheme();

protected:
    // Shows the dialog over the window of `host`, above everything there.
    static QWidget* windowOf(QWidget* host);
    void showOver();
};
