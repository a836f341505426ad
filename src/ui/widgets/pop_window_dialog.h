#pragma once

#include "ui/widgets/dialog_frame.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// The two-button confirmation shown before logging out or closing the client.
// "确定" runs the confirm action (through the shared throttle, 2200 ms) and
// closes once it has completed; "取消" closes at once and leaves a running
// action to complete on its own. Mode "LIGHT" uses fixed light colours; any
// other mode follows the theme group `home`.
class PopWindowDialog : public DialogFrame {
    Q_OBJECT
public:
    using ConfirmAction = std::function<QCoro::Task<void>()>;

    static constexpr QSize cardSize{400, 160};
    static constexpr int cornerRadius = 8;
    static constexpr int confirmLockMs = 2200;

    // Shows the dialog over the whole window; await `finished` for its end.
    static PopWindowDialog* open(QWidget* window, QString title, QString body, ConfirmAction confirm,
                                 QString themeMode);

    PopWindowDialog(QWidget* window, QString title, QString body, ConfirmAction confirm, QString themeMode);

    // The handler of "确定".
    void endFlowFn();
    void refresh();

Q_SIGNALS:
    // Hides DialogFrame::finished(int): true after the confirm action
    // completed, false after "取消".
    void finished(bool confirmed);

private:
    static QCoro::Task<void> runConfirm(QPointer<PopWindowDialog> dialog, ConfirmAction confirm);
    void buildContent(const QString& title, const QString& body);

    ConfirmAction m_confirm;
    QString m_themeMode;
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
};
