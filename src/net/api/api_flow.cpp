/*
 * Builds the request maps for scenes, zones and flows, adding values from the configuration, the
 * preference store or GlobalState before handing them to ApiCall. Where such a value is needed but
 * unavailable, the function returns early and sends nothing. Two of the functions also return the
 * map they sent, so the caller can see the added keys.
 */
#include "net/api/api_flow.h"

#include "core/log/log.h"
#include "core/state/global_state.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_call.h"

namespace api {

namespace {

bool isEmptySceneType(const QJsonValue& sceneType)
{
    // Only undefined, null and "" count as empty; 0 and false are real values and are sent.
    return sceneType.isUndefined() || sceneType.isNull() || (sceneType.isString() && sceneType.toString().isEmpty());
}

} // namespace

QCoro::Task<QJsonObject> getBizscenelist()
{
    return ApiCall::bodyOrEmpty(QStringLiteral("bizscenelist"), QJsonObject{});
}

QCoro::Task<std::optional<QJsonObject>> getZoreList(QJsonValue sceneType)
{
    const std::optional<ConfigInfo> config = co_await ApiCall::configInfo();
    if (!config)
        co_return QJsonObject{};
    QJsonObject body{{QStringLiteral("access_key"), config->access_key}};
    if (!isEmptySceneType(sceneType))
        body.insert(QStringLiteral("scene_type"), sceneType);
    co_return co_await ApiCall::body(QStringLiteral("zorelist"), body);
}

QCoro::Task<ApiReply<QJsonObject>> toApplyRes(QJsonObject map)
{
    const std::optional<ConfigInfo> config = co_await ApiCall::configInfo();
    // No request goes out without a configuration, and the returned map then lacks the added
    // "access_key".
    if (!config)
        co_return ApiReply<QJsonObject>{QJsonObject{}, map};
    // insert replaces an "access_key" the caller may have put in the map.
    map.insert(QStringLiteral("access_key"), config->access_key);
    // The map is copied into the call, not moved, because the reply below still needs it.
    QJsonObject answer = co_await ApiCall::answer(QStringLiteral("apply_resources"), map);
    co_return ApiReply<QJsonObject>{std::move(answer), std::move(map)};
}

QCoro::Task<ApiReply<std::optional<QJsonObject>>> toStartFlow(QJsonObject map)
{
    const QString stored = getDataFromCache(PrefKey::net_type);
    // toLongLong clears ok for an unset (empty) value as well as for text such as "2.5"; "3" gives
    // 3 and passes.
    bool ok = false;
    const qint64 netType = stored.toLongLong(&ok);
    if (!ok) {
        Log::error(QStringLiteral("toStartFlow err ")
                   + QStringLiteral("net_type is not an integer: \"%1\"").arg(stored));
        co_return ApiReply<std::optional<QJsonObject>>{QJsonObject{}, map};
    }
    // Sent as a JSON number although the preference is stored as text.
    map.insert(QStringLiteral("net_type"), netType);
    std::optional<QJsonObject> body = co_await ApiCall::body(QStringLiteral("start_flow"), map, RequestType::withUid,
                                                             QStringLiteral("toStartFlow err "));
    co_return ApiReply<std::optional<QJsonObject>>{std::move(body), std::move(map)};
}

QCoro::Task<std::optional<QJsonObject>> toEndFlow(QJsonObject map)
{
    return ApiCall::body(QStringLiteral("end_flow"), std::move(map));
}

std::optional<QJsonValue> releasedState(const std::optional<QJsonObject>& endFlowAnswer)
{
    const QString key = QStringLiteral("res_state");
    // The empty map that ApiCall::body gives for an unbuilt request has no such key, so it too
    // counts as not released. A present value such as 0 or false is returned as it is.
    if (!endFlowAnswer || !endFlowAnswer->contains(key) || endFlowAnswer->value(key).isNull())
        return std::nullopt;
    return endFlowAnswer->value(key);
}

QCoro::Task<QJsonObject> userevent(QJsonObject map)
{
    // Only "event" is taken from the caller's map. If it is absent, value() is undefined and
    // QJsonObject leaves the key out of the body.
    const QJsonObject body{
        {QStringLiteral("flow_id"), GlobalState::flowId()},
        {QStringLiteral("event"), map.value(QStringLiteral("event"))},
    };
    return ApiCall::answer(QStringLiteral("userevent"), body, RequestType::withUid, QStringLiteral("userevent err "));
}

QCoro::Task<QJsonObject> userconfig()
{
    return ApiCall::bodyOrEmpty(QStringLiteral("userconfig"), QJsonObject{});
}

QCoro::Task<QJsonObject> getBannerlist()
{
    return ApiCall::bodyOrEmpty(QStringLiteral("bannerlist"), QJsonObject{});
}

} // namespace api
