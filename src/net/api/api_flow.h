#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Scenes, zones, flows and the main frame's endpoints. Every function returns
// a map and never fails; see ApiCall for the three return shapes.
namespace api {

QCoro::Task<QJsonObject> getBizscenelist();
// Sends "scene_type" only when sceneType is not empty (absent, null or "").
QCoro::Task<std::optional<QJsonObject>> getZoreList(QJsonValue sceneType = QJsonValue());
// Adds "access_key" to the caller's map, which must outlive the call. The whole answer.
QCoro::Task<QJsonObject> toApplyRes(QJsonObject& map);
// Adds the stored "net_type" (an integer) to the caller's map, which must
// outlive the call. Without a stored integer nothing is sent: an empty map.
QCoro::Task<std::optional<QJsonObject>> toStartFlow(QJsonObject& map);
QCoro::Task<std::optional<QJsonObject>> toEndFlow(QJsonObject map);
// Sends the client flow id and the map's "event". The whole answer.
QCoro::Task<QJsonObject> userevent(QJsonObject map);
QCoro::Task<QJsonObject> userconfig();
QCoro::Task<QJsonObject> getBannerlist();

} // namespace api
