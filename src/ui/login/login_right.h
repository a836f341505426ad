#pragma once

#include "ui/login/login_callbacks.h"

#include <QPointer>
#include <QWidget>

class PhoneLogin;
class QStackedWidget;
class QrcodeLogin;
class TapLabel;

// The right pane: the two login tabs over a stack that keeps both panels
// alive, so a running countdown or typed text survives a tab switch.
class LoginRight : public QWidget {
    Q_OBJECT
public:
    static constexpr int qrTab = 0;
    static constexpr int smsTab = 1;

    LoginRight(const LoginCallbacks& callbacks, QWidget* parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    QrcodeLogin* qrcodeLogin() const;
    PhoneLogin* phoneLogin() const { return m_phoneLogin; }
    TapLabel* qrTabLabel() const { return m_qrTab; }
    TapLabel* smsTabLabel() const { return m_smsTab; }

    void applyTheme();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildTabRow();
    void onQrTabTapped();
    void onSmsTabTapped();
    void selectTab(int index);
    void styleTabs();

    int m_currentIndex = qrTab;
    TapLabel* m_qrTab = nullptr;
    TapLabel* m_smsTab = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPointer<QrcodeLogin> m_qrcodeLogin;
    PhoneLogin* m_phoneLogin = nullptr;
};
