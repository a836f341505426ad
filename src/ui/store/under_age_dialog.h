#pragma once

#include "ui/widgets/confirm_dialog.h"

#include <functional>

// The reminder before a purchase by a user without real-name verification:
// title "未实名认证", the message, "取消" (closes only) and "确定" (closes,
// then runs the confirm callback). The theme mode it is opened with picks its
// look: fixed light colours for "LIGHT", the theme's `home` colours
// otherwise; "确定" is always the blue accent. A click outside does nothing;
// Escape presses "取消".
class UnderAgeDialog : public ConfirmDialog {
    Q_OBJECT
public:
    // Shows the dialog over the whole window of `host`.
    static UnderAgeDialog* open(QWidget* host, const QString& message, const QString& themeMode,
                                std::function<void()> onConfirm);

    UnderAgeDialog(QWidget* window, const QString& message, const QString& themeMode, std::function<void()> onConfirm);

    // The handler of "确定": closes the dialog, then calls the confirm callback.
    void toCharge();

private:
    void applyTheme();

    QString m_themeMode;
};
