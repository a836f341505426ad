#pragma once

#include "ui/widgets/confirm_dialog.h"

#include <QString>

// The two-button confirmation shown before logging out or closing the client.
// "确定" runs the confirm action (through the shared throttle, 2200 ms) and
// closes once it has completed; "取消" closes at once and leaves a running
// action to complete on its own. The mode it is opened with picks its skin
// (the banded dialogs' look).
class PopWindowDialog : public ConfirmDialog {
    Q_OBJECT
public:
    static constexpr int confirmLockMs = 2200;

    // Shows the dialog over the whole window; await `finished` for its end.
    static PopWindowDialog* open(QWidget* window, QString title, QString body, ConfirmAction confirm,
                                 QString themeMode);

    PopWindowDialog(QWidget* window, const QString& title, const QString& body, ConfirmAction confirm,
                    QString themeMode);

    // The handler of "确定".
    void endFlowFn();
    void applyTheme();

private:
    QString m_themeMode;
};
