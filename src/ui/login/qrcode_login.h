#pragma once

#include "core/codes/logout_type.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class BindPhoneView;
class ProtocolRow;
class QLabel;
class QrSquare;

// The "扫码登录" tab: the login code from the shared state (placeholder, live
// code, expiry veil), or the bind view while a scanned account waits for a
// phone (LOGIN_NOT_BIND); the protocol row below either.
class QrcodeLogin : public QWidget {
    Q_OBJECT
public:
    QrcodeLogin(std::function<void()> getWxQrcodeFn, std::function<void(LogoutType)> handleLogout,
                QWidget* parent = nullptr);

    // Leaving the tab abandons a scan that still waits for a phone: log out (type 1).
    void setQrCode();
    QCoro::Task<void> intProtocol(TaskLife life);
    // "p" opens the privacy policy, anything else the user agreement.
    void toProtocol(const QString& kind);
    // Code or bind view, from the shared state.
    void refresh();
    void applyTheme();

    QrSquare* square() const { return m_square; }
    BindPhoneView* bindView() const { return m_bindView; }
    ProtocolRow* protocolRow() const { return m_protocolRow; }
    bool showsBindView() const;

private:
    QWidget* buildCodeView();

    std::function<void()> m_getWxQrcodeFn;
    std::function<void(LogoutType)> m_handleLogout;
    QWidget* m_codeView = nullptr;
    QrSquare* m_square = nullptr;
    QLabel* m_caption = nullptr;
    BindPhoneView* m_bindView = nullptr;
    ProtocolRow* m_protocolRow = nullptr;
};
