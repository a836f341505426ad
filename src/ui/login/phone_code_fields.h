#pragma once

#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class SmsCountdown;
class TapLabel;

// The phone field and the code field with its send control and resend hint,
// shared by the phone login form (mode 0) and the bind view (mode 1). Each
// instance has its own countdown.
class PhoneCodeFields : public QWidget {
    Q_OBJECT
public:
    static constexpr int phoneMaxLength = 11;
    static constexpr int codeMaxLength = 6;

    PhoneCodeFields(int mode, QWidget* parent = nullptr);

    QString phone() const;
    QString code() const;
    SmsCountdown* countdown() const { return m_countdown; }
    // Runs on every tap of the send control, before anything else.
    void setOnSendTapped(std::function<void()> hook) { m_onSendTapped = std::move(hook); }

    void applyTheme();
    // Brings the send control and the hint up to date with the countdown.
    void refresh();

private:
    void styleSendControl();
    QLineEdit* buildField(const QString& hint, int maxLength, const QString& name);
    QFrame* buildCodeRow();
    QCoro::Task<void> getPhoneCode(TaskLife life);

    int m_mode = 0;
    QLineEdit* m_phone = nullptr;
    QFrame* m_codeRow = nullptr;
    QLineEdit* m_code = nullptr;
    QFrame* m_divider = nullptr;
    TapLabel* m_send = nullptr;
    QLabel* m_hint = nullptr;
    SmsCountdown* m_countdown = nullptr;
    bool m_sendCounting = false;
    std::function<void()> m_onSendTapped;
};
