#pragma once

#include <QCoroTask>
#include <QJsonObject>

class QWidget;

// The WeChat binding check run before actions that need a bound account.
namespace WechatBindUtil {

// True at once when the record has a wx_openid. Otherwise asks for a binding
// QR code and, when one comes, shows BingWechatDialog (polling on) over the
// window and waits until it closes. Then false, also after a successful
// binding: the caller stops, and the user's next tap finds the account bound.
QCoro::Task<bool> checkAndBind(QWidget* window, QJsonObject userRecord);

// The Base64 image of a "data:image/png;base64,...." text: the part after the
// first comma ("" when there is none).
QString qrBase64Of(const QJsonObject& body);

} // namespace WechatBindUtil
