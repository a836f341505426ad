#pragma once

#include <QCoroTask>
#include <QJsonObject>

// Check-in and invitation endpoints. Every function returns the answer's
// body, or an empty map, and never fails.
namespace api {

QCoro::Task<QJsonObject> getcheckinlist();
QCoro::Task<QJsonObject> checkinprize(QJsonObject map);
QCoro::Task<QJsonObject> getinvitecodeFn();
// type 1: the caller's map goes out without the stored user id.
QCoro::Task<QJsonObject> checkinvitecode(QJsonObject map);
QCoro::Task<QJsonObject> getinviterecord(QJsonObject map);

} // namespace api
