#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

// Sign-in endpoints. Every function returns a map and never fails; see
// ApiCall for the three return shapes.
namespace api {

// Login QR code (RequestType::withoutUid: "uid" stays 0 whatever is stored). Body or empty.
QCoro::Task<QJsonObject> getwxqrcodeForLogin();
// Binding QR code: the same body, "uid" replaced by the stored user id. Body or empty.
QCoro::Task<QJsonObject> getwxqrcode();
QCoro::Task<QJsonObject> checkwxqrcodeinfo();
QCoro::Task<QJsonObject> checklogin();
// The user record (has "uid"); {"code": ServerCode::noAnswer} when the network
// failed; the answer's ret (ServerCode::meansLoggedOut) when not logged in; nothing after a
// refused or non-200 call; an empty map when no request could be built.
QCoro::Task<std::optional<QJsonObject>> getUserInfo();
QCoro::Task<std::optional<QJsonObject>> logout();
// Sends the given map's token (not the stored one). The whole answer.
QCoro::Task<QJsonObject> kickuser(QJsonObject map);
QCoro::Task<QJsonObject> getcaptcha(QString phone, int mode);
QCoro::Task<QJsonObject> checkcaptcha(QString phone, QString code, int mode);
QCoro::Task<QJsonObject> handleIdentity(QString name, QString idCard);

} // namespace api
