/*
 * Wrappers over ApiCall::bodyOrEmpty, which folds an unbuilt request, an answer without a body and
 * an empty body into the same empty map, so callers cannot tell these apart.
 */
#include "net/api/api_activity.h"

#include "net/api/api_call.h"

namespace api {

QCoro::Task<QJsonObject> getcheckinlist()
{
    return ApiCall::bodyOrEmpty(QStringLiteral("getcheckinlist"), QJsonObject{});
}

QCoro::Task<QJsonObject> checkinprize(QJsonObject map)
{
    return ApiCall::bodyOrEmpty(QStringLiteral("checkinprize"), std::move(map));
}

QCoro::Task<QJsonObject> getinvitecodeFn()
{
    return ApiCall::bodyOrEmpty(QStringLiteral("getinvitecode"), QJsonObject{});
}

QCoro::Task<QJsonObject> checkinvitecode(QJsonObject map)
{
    // The type has to be named here, because bodyOrEmpty defaults to RequestType::withUid.
    return ApiCall::bodyOrEmpty(QStringLiteral("checkinvitecode"), std::move(map), RequestType::withoutUid);
}

QCoro::Task<QJsonObject> getinviterecord(QJsonObject map)
{
    return ApiCall::bodyOrEmpty(QStringLiteral("getinviterecord"), std::move(map), RequestType::withoutUid);
}

} // namespace api
