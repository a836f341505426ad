#pragma once

#include "core/codes/kick_choice.h"
#include "core/codes/logout_type.h"
#include "ui/home/method_name.h"
#include "ui/shell/root_services.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>

class DialogCloser;
class QrLogin;
class SessionWatch;

// The state of the home screen, alive for the whole run: the start-up
// sequence and the login (QR code and its scan, automatic login, the
// take-over prompt), logout and kick. The session watch keeps the user
// record and its checks while logged in. Screens read its state and call its
// operations; it emits changed() when they must rebuild.
class RootController : public QObject {
    Q_OBJECT
public:
    struct Intervals {
        int qrTickMs = 1000;
        int loginPollMs = 2000;
        int userPollMs = 2000;
        int pushStartDelayMs = 2000;
        int newQrDelayMs = 500;
    };

    explicit RootController(QObject* parent = nullptr);
    ~RootController() override;

    void setServices(RootServices services);
    void setIntervals(Intervals intervals);

    // Starts the start-up sequence without waiting for it.
    void start();

    // Operations handed to the screens.
    void getWxQrcodeFn();
    void tryLogin(QJsonObject answer);
    void handleLogout(LogoutType type);
    void handleLoginKick(KickChoice choice);
    void showKickNoticeDialog();
    void backByKick();
    void toMethod(MethodName name, const QJsonValue& argument);

    // The root's copy of the user record (kept by the session watch).
    const QJsonObject& userRecord() const;
    SessionWatch* sessionWatch() const { return m_watch; }
    bool showLoginKick() const { return m_showLoginKick; }
    bool showNotice() const { return m_showNotice; }
    QString showCheckin() const { return m_showCheckin; }
    QString userConfigReady() const { return m_userConfigReady; }
    // Dialogs that set a shared "is open" flag open through it; logout closes them.
    DialogCloser* dialogCloser() const { return m_dialogCloser; }

Q_SIGNALS:
    void changed();
    // The main frame should open one of its check-in / invitation popups.
    void mainFrameRequested(MethodName name);

private:
    QCoro::Task<void> initData(TaskLife life);
    QCoro::Task<void> checkLoginStatus(TaskLife life);
    void onLoginPollAnswer(const QJsonObject& answer);
    QCoro::Task<void> tryLoginTask(TaskLife life, QJsonObject answer);
    QCoro::Task<void> setLoginState(TaskLife life, QJsonObject answer);
    QCoro::Task<void> afterLoginChecks(TaskLife life, QJsonObject answer, int loginSerial);
    bool loginCompleted() const;
    bool sameLogin(int loginSerial) const;
    void startPushChannel(qint64 uid, int loginSerial);
    QCoro::Task<void> handleLogoutTask(TaskLife life, LogoutType type);
    QCoro::Task<void> handleLoginKickTask(TaskLife life, KickChoice choice);
    void setUserRecord(QJsonObject record);
    void killFlow(const QString& reason);

    RootServices m_services;
    Intervals m_intervals;
    DialogCloser* m_dialogCloser = nullptr;
    SessionWatch* m_watch = nullptr;
    QrLogin* m_qrLogin = nullptr;
    // Counts logins and logouts: work started for one login checks it is still that login.
    int m_loginSerial = 0;
    bool m_loginKickRunning = false;

    bool m_wsStarted = false;
    bool m_showLoginKick = false;
    bool m_showNotice = false;
    QString m_showCheckin = QStringLiteral("0");
    QString m_userConfigReady = QStringLiteral("0");
};
