#pragma once

#include <QCoroTask>
#include <QJsonObject>

// Check-in and invitation endpoints. Every function returns the answer's
// body, or an empty map, and never fails.
namespace api {

QCoro::Task<QJsonObject> getcheckinlist();
QCoro::Task<QJsonObject> checkinprize(QJsonObject map);
QCoro::Task<QJsonObject> getinvitecodeFn();
// These two send the caller's map without the stored user id.
QCoro::Task<QJsonObject> checkinvitecode(QJsonObject map);
QCoro::Task<QJsonObject> getinviterecord(QJsonObject map);

} // namespace api
