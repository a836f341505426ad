// The login window in each of its states.

#include "gallery_registry.h"

#include "core/login/sms_countdown.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "ui/login/login.h"
#include "ui/login/login_right.h"
#include "ui/login/phone_code_fields.h"
#include "ui/login/phone_login.h"
#include "ui/login/tap_label.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>

#include <qrencode.h>

namespace {

// A real QR code of a made-up login address, as the service would send it.
QString sampleLoginCode()
{
    // Version 0 lets the library choose the smallest code that fits the text, and the final 1
    // keeps upper and lower case apart.
    QRcode* code = QRcode_encodeString("https://login.example.com/scan?ticket=gallery-0001", 0, QR_ECLEVEL_M, QR_MODE_8,
                                       1);
    if (!code)
        return QString();
    // The margin is two white modules on each side: a 33-module code gives a side of 37, and 296
    // pixels after scaling by 8.
    const int quiet = 2;
    const int side = code->width + 2 * quiet;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + quiet, y + quiet, qRgb(0, 0, 0));
    QRcode_free(code);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A whole-number factor with Qt's default fast scaling copies pixels without blending, so the
    // module edges stay sharp.
    image.scaled(side * 8, side * 8).save(&buffer, "PNG");
    return QString::fromLatin1(buffer.data().toBase64());
}

// The login state is global and outlives a scene, so all four values are set each time; leaving
// one out would let the previous scene's value through. They are set before the window is built,
// so it starts from them. The callbacks do nothing.
Login* openLogin(QWidget* window, const QString& loginState, const QString& code, bool valid)
{
    GlobalNotify& notify = GlobalNotify::instance();
    notify.setLoginType(LOGIN_TYPE::QRCODE);
    notify.setLoginState(loginState);
    notify.setWxQrcode(code);
    notify.setQrcodeValid(valid);
    auto* login = new Login(window, LoginCallbacks{[] {}, [](LogoutType) {}, [](QJsonObject) {}});
    login->show();
    return login;
}

// Emits the label's tapped signal directly instead of faking a mouse click, so the window switches
// tab through its own connection. The QR code is empty here.
Login* openPhoneTab(QWidget* window)
{
    Login* login = openLogin(window, QString(LOGIN_STATE::NOT_LOGIN), QString(), true);
    Q_EMIT login->loginRight()->smsTabLabel()->tapped();
    return login;
}

} // namespace

// An empty code that is still marked valid, which sets this apart from the expired scene, where a
// code exists but is not valid.
GALLERY_SCENE(login_qr_placeholder,
              [](QWidget* window) { openLogin(window, QString(LOGIN_STATE::NOT_LOGIN), QString(), true); });

GALLERY_SCENE(login_qr_live,
              [](QWidget* window) { openLogin(window, QString(LOGIN_STATE::NOT_LOGIN), sampleLoginCode(), true); });

GALLERY_SCENE(login_qr_expired,
              [](QWidget* window) { openLogin(window, QString(LOGIN_STATE::NOT_LOGIN), sampleLoginCode(), false); });

// The code is the same as in the live scene; the login state is what differs.
GALLERY_SCENE(login_bind, [](QWidget* window) {
    openLogin(window, QString(LOGIN_STATE::LOGIN_NOT_BIND), sampleLoginCode(), true);
});

GALLERY_SCENE(login_phone_empty, [](QWidget* window) { openPhoneTab(window); });

GALLERY_SCENE(login_phone_counting, [](QWidget* window) {
    Login* login = openPhoneTab(window);
    PhoneCodeFields* fields = login->loginRight()->phoneLogin()->fields();
    // The fields are looked up by object name, so phoneField and codeField must match the names
    // given to them in PhoneCodeFields.
    fields->findChild<QLineEdit*>(QStringLiteral("phoneField"))->setText(QStringLiteral("13800138000"));
    fields->findChild<QLineEdit*>(QStringLiteral("codeField"))->setText(QStringLiteral("2468"));
    // Starts the countdown directly, without pressing a button to request a code.
    fields->countdown()->begin();
});
