#pragma once

#include "ui/shell/root_services.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QTimer>

struct ConfigInfo;
class DialogCloser;

// The state of the home screen, alive for the whole run: the start-up
// sequence, the login (QR code, its countdown and poll, automatic login, the
// take-over prompt), the user poll while logged in, logout and kick. Screens
// read its state and call its operations; it emits changed() when they must
// rebuild.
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
    bool startupFinished() const { return m_startupFinished; }

    // Operations handed to the screens.
    void getWxQrcodeFn();
    void tryLogin(QJsonObject answer);
    void handleLogout(int type);
    void handleLoginKick(int choice);
    void showKickNoticeDialog();
    void backByKick();
    void toMethod(const QString& name, const QJsonValue& argument);
    void handleUpdate(bool accept);

    // Update dialog state (set by the self-update flow).
    void offerUpdate(const QString& downloadUrl);
    void setProgress(double progress);
    // Why the download stopped (empty while it runs); accepting again retries.
    void setUpdateError(const QString& message);

    const QJsonObject& userRecord() const { return m_userRecord; }
    bool showUpdate() const { return m_showUpdate; }
    double progress() const { return m_progress; }
    QString updateError() const { return m_updateError; }
    QString downloadUrl() const { return m_downloadUrl; }
    bool showLoginKick() const { return m_showLoginKick; }
    bool showNotice() const { return m_showNotice; }
    bool networkOk() const { return m_networkOk; }
    int disconnectCount() const { return m_disconnectCount; }
    QString showCheckin() const { return m_showCheckin; }
    QString userConfigReady() const { return m_userConfigReady; }
    // Dialogs that set a shared "is open" flag open through it; logout closes them.
    DialogCloser* dialogCloser() const { return m_dialogCloser; }

Q_SIGNALS:
    void changed();
    void startupStepsDone();
    // The main frame should open one of its check-in / invitation popups.
    void mainFrameRequested(const QString& name);
    // The update archive should be downloaded (the dialog's button).
    void updateAccepted(const QString& downloadUrl);

private:
    QCoro::Task<void> initData();
    QCoro::Task<void> checkSharedPreferences();
    void settingInit(const ConfigInfo& config);
    QCoro::Task<void> checkLoginStatus();
    QCoro::Task<void> fetchQrcode();
    void startQrCountdown(int seconds);
    void pollLoginInfo();
    QCoro::Task<void> getLoginInfo();
    QCoro::Task<void> tryLoginTask(QJsonObject answer);
    QCoro::Task<void> setLoginState(QJsonObject answer);
    QCoro::Task<void> afterLoginChecks(QJsonObject answer, int loginSerial);
    bool loginCompleted() const;
    bool sameLogin(int loginSerial) const;
    void startPushChannel(qint64 uid, int loginSerial);
    void pollUserInfo();
    QCoro::Task<void> getUserInfoFn();
    void toJudyUserResult(QJsonObject& record);
    void checkUserIsFree();
    void onFmMsg(const QString& topic, const QVariant& data);
    QCoro::Task<void> handleLogoutTask(int type);
    QCoro::Task<void> handleLoginKickTask(int choice);
    void setUserRecord(QJsonObject record);
    void killFlow(const QString& reason);
    void publishTaps();

    RootServices m_services;
    Intervals m_intervals;
    bool m_startupFinished = false;
    DialogCloser* m_dialogCloser = nullptr;
    // Counts logins and logouts: work started for one login checks it is still that login.
    int m_loginSerial = 0;
    bool m_loginKickRunning = false;

    bool m_wsStarted = false;
    bool m_showUpdate = false;
    double m_progress = 0;
    QString m_updateError;
    QString m_downloadUrl;
    bool m_updateChecked = false;
    bool m_showLoginKick = false;
    bool m_showNotice = false;
    bool m_networkOk = true;
    int m_disconnectCount = 0;
    QString m_showCheckin = QStringLiteral("0");
    QString m_userConfigReady = QStringLiteral("0");
    QJsonObject m_userRecord;

    QTimer m_qrTimer;
    QTimer m_loginPoll;
    QTimer m_userPoll;
    int m_qrSecondsLeft = 0;
};
