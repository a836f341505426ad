/*
 * Each function binds one endpoint name to an ApiCall return shape and hands ApiCall's task
 * straight to the caller without awaiting it. The map is moved into that task, so the caller's
 * copy need not outlive the call.
 */
#include "net/api/api_account.h"

#include "net/api/api_call.h"

namespace api {

QCoro::Task<std::optional<QJsonObject>> rename(QJsonObject map)
{
    return ApiCall::body(QStringLiteral("rename"), std::move(map));
}

QCoro::Task<std::optional<QJsonObject>> getMall()
{
    return ApiCall::body(QStringLiteral("get_mall"), QJsonObject{});
}

QCoro::Task<std::optional<QJsonObject>> createqr(QJsonObject map)
{
    return ApiCall::body(QStringLiteral("create_qr"), std::move(map));
}

QCoro::Task<std::optional<QJsonObject>> getAccount(QJsonObject map)
{
    return ApiCall::body(QStringLiteral("account"), std::move(map));
}

QCoro::Task<std::optional<QJsonObject>> costHistory(QJsonObject map)
{
    return ApiCall::body(QStringLiteral("cost_history"), std::move(map));
}

QCoro::Task<std::optional<QJsonObject>> getOrderHistory(QJsonObject map)
{
    return ApiCall::body(QStringLiteral("order_history"), std::move(map));
}

// Uses the answer shape because ret.code and ret.msg would be lost in the body shape, which passes
// on only the "body" map.
QCoro::Task<QJsonObject> cdkey(QJsonObject map)
{
    return ApiCall::answer(QStringLiteral("cdkey"), std::move(map));
}

} // namespace api
