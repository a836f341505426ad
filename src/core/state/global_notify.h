#pragma once

#include "core/theme/theme.h"

#include <QObject>
#include <QString>

// The shared state of the whole window: every setter stores, then emits
// changed() once, whether or not the value changed.
class GlobalNotify : public QObject {
    Q_OBJECT
public:
    static GlobalNotify& instance();

    QString wxQrcode() const { return m_wxQrcode; }
    bool qrcodeValid() const { return m_qrcodeValid; }
    QString loginState() const { return m_loginState; }
    bool autoLogin() const { return m_autoLogin; }
    QString loginType() const { return m_loginType; }
    QString token() const { return m_token; }
    QString bitRate() const { return m_bitRate; }
    bool exchangeCodeDialogShow() const { return m_exchangeCodeDialogShow; }
    bool queueDialogShow() const { return m_queueDialogShow; }
    bool flowDialogShow() const { return m_flowDialogShow; }
    QString themeMode() const { return m_themeMode; }
    // The stored mode read once, for looks that differ between the skins.
    Skin skin() const { return m_skin; }
    const Theme& theme() const { return *m_theme; }

    void setWxQrcode(const QString& value);
    void setQrcodeValid(bool value);
    void setLoginState(const QString& value);
    void setAutoLogin(bool value);
    void setLoginType(const QString& value);
    void setToken(const QString& value);
    void setBitRate(const QString& value);
    void setExchangeCodeDialogShow(bool value);
    void setQueueDialogShow(bool value);
    void setFlowDialogShow(bool value);
    // Replaces the theme map with the table of that mode; one notification.
    void setThemeMode(const QString& value);

Q_SIGNALS:
    void changed();

private:
    GlobalNotify();

    QString m_wxQrcode;
    bool m_qrcodeValid = true;
    QString m_loginState;
    bool m_autoLogin = false;
    QString m_loginType;
    QString m_token;
    QString m_bitRate;
    bool m_exchangeCodeDialogShow = false;
    bool m_queueDialogShow = false;
    bool m_flowDialogShow = false;
    QString m_themeMode;
    Skin m_skin = Skin::dark;
    const Theme* m_theme = nullptr;
};
