/*
 * Gives the owner an SMS login form that reports success through one callback, which receives the
 * body of the accepted answer.
 */
#pragma once

#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include <functional>

class PhoneCodeFields;
class ProtocolRow;
class QCheckBox;
class QPushButton;

// The "短信登录" tab: phone number and SMS code, the automatic-login choice,
// the login button and the protocol row.
class PhoneLogin : public QWidget {
    Q_OBJECT
public:
    PhoneLogin(std::function<void(QJsonObject)> tryLogin, QWidget* parent = nullptr);

    bool autoLogin() const { return m_autoLogin; }
    // Owned by this form as a child widget; the pointer must not outlive it.
    PhoneCodeFields* fields() const { return m_fields; }
    void applyTheme();
    void toProtocol(const QString& kind);

private:
    void getSettings();
    QCoro::Task<void> intProtocol(TaskLife life);
    void onAutoLoginToggled(bool checked);
    void setUserInfo();
    // The TaskLife is taken by value, so it stays in the coroutine's frame across the wait.
    QCoro::Task<void> handleLogin(TaskLife life);
    void completeLogin(const QString& phone, const QJsonObject& body);

    std::function<void(QJsonObject)> m_tryLogin;
    // Follows the check box: getSettings fills it at the start, onAutoLoginToggled on each change.
    bool m_autoLogin = false;
    PhoneCodeFields* m_fields = nullptr;
    QCheckBox* m_autoLoginBox = nullptr;
    QPushButton* m_loginButton = nullptr;
    ProtocolRow* m_protocolRow = nullptr;
};
