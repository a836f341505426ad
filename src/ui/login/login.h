#pragma once

#include "ui/login/login_callbacks.h"
#include "ui/login/qrcode_login.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class LoginRight;

// The login window's page, filling its parent: the picture column (0.398 of
// the width) with logo, name and slogan, and the login pane on the right.
// The picture column looks the same in both skins; the pane follows the theme.
class Login : public QWidget {
    Q_OBJECT
public:
    static constexpr double leftShare = 0.398;

    Login(QWidget* parent, LoginCallbacks callbacks);

    // The QR panel, for setQrCode(); null once the panel is gone.
    QPointer<QrcodeLogin> qrcodeLoginStateKey() const { return m_qrcodeLoginStateKey; }
    LoginRight* loginRight() const { return m_right; }
    int leftWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildBrand();
    void placeChildren();

    LoginCallbacks m_callbacks;
    QPixmap m_background;
    QWidget* m_brand = nullptr;
    LoginRight* m_right = nullptr;
    QPointer<QrcodeLogin> m_qrcodeLoginStateKey;
};
