#pragma once

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

// Store, payment, account and profile endpoints: the caller's map is sent as
// the body. Every function returns a map and never fails.
namespace api {

QCoro::Task<std::optional<QJsonObject>> rename(QJsonObject map);
QCoro::Task<std::optional<QJsonObject>> getMall();
QCoro::Task<std::optional<QJsonObject>> createqr(QJsonObject map);
QCoro::Task<std::optional<QJsonObject>> getAccount(QJsonObject map);
QCoro::Task<std::optional<QJsonObject>> costHistory(QJsonObject map);
QCoro::Task<std::optional<QJsonObject>> getOrderHistory(QJsonObject map);
// The whole answer.
QCoro::Task<QJsonObject> cdkey(QJsonObject map);

} // namespace api
