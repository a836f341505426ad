#pragma once

#include "net/api/api_reply.h"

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
// Sends the map plus "access_key". The whole answer, and the map as sent.
QCoro::Task<ApiReply<QJsonObject>> toApplyRes(QJsonObject map);
// Sends the map plus the stored "net_type" (an integer), and returns the map
// as sent. Without a stored integer nothing is sent: an empty map.
QCoro::Task<ApiReply<std::optional<QJsonObject>>> toStartFlow(QJsonObject map);
QCoro::Task<std::optional<QJsonObject>> toEndFlow(QJsonObject map);
// The state an end_flow answer reports after the release; none when the
// release failed (no answer, or an answer without `res_state`), and then the
// machine may still be held and billed.
std::optional<QJsonValue> releasedState(const std::optional<QJsonObject>& endFlowAnswer);
// Sends the client flow id and the map's "event". The whole answer.
QCoro::Task<QJsonObject> userevent(QJsonObject map);
QCoro::Task<QJsonObject> userconfig();
QCoro::Task<QJsonObject> getBannerlist();

} // namespace api
