#pragma once

#include "ui/tasks/task_life.h"
#include "ui/widgets/confirm_dialog.h"

#include <QJsonValue>
#include <QString>

#include <functional>

enum class SharedDialog;

// Which screen opened the end dialog: its shared flag, throttle lock time and
// kill reason.
enum class LogoutDialogVariant { Home, Queue };

struct LogoutDialogInputs {
    qint64 zoneId = 0;
    QString message;
    QString title;
    QString logText;
    // Gets the release answer's `res_state`; not called when the release failed.
    std::function<void(const QJsonValue& resState)> onReleased;
};

// The end dialog: releases the held resource. "取消" clears the variant's
// shared flag and closes. "确定" goes through the shared throttle and then
// releases: end_flow for the zone, the callback with the state it answers,
// the log text with the ENDFLOW report, close, "操作成功", and the kill of
// the streaming client. A failed release (no answer, or no state in it) may
// leave the machine billing: it is said in an error toast, nothing is killed,
// reported or closed, and "确定" can be pressed again. The dialog's flag is
// set while it is open so a logout can close it.
class LogoutDialog : public ConfirmDialog {
    Q_OBJECT
public:
    using OpenShared = std::function<void(SharedDialog kind, DialogFrame* dialog)>;
    using KillFlow = std::function<void(const QString& reason)>;

    // Shows the dialog over the window of `host` and hands it to `openShared`
    // (the root controller's closer). `killFlow` ends the streaming client
    // after the release (the opener's HomeCallbacks::killFlow).
    static LogoutDialog* open(QWidget* host, LogoutDialogVariant variant, LogoutDialogInputs inputs,
                              const OpenShared& openShared, KillFlow killFlow = {});

    LogoutDialog(QWidget* window, LogoutDialogVariant variant, LogoutDialogInputs inputs, KillFlow killFlow);

    static SharedDialog sharedKind(LogoutDialogVariant variant);
    static int lockMs(LogoutDialogVariant variant);
    static QString killReason(LogoutDialogVariant variant);

    LogoutDialogVariant variant() const { return m_variant; }
    // True from the accepted "确定" on.
    bool isReleasing() const { return m_releasing; }

    void applyTheme();

private:
    void onAnswered(bool confirmed);
    void setFlag(bool open) const;
    // Clears the flag and closes, unless a logout has closed the dialog already.
    void closeStep();
    // The release failed: the dialog stays for another try.
    void releaseFailed();
    QCoro::Task<void> releaseStep(TaskLife life, LogoutDialogVariant variant, LogoutDialogInputs inputs,
                                  KillFlow killFlow);

    LogoutDialogVariant m_variant;
    LogoutDialogInputs m_inputs;
    KillFlow m_killFlow;
    bool m_releasing = false;
};
