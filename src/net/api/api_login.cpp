/*
 * Builds the sign-in requests from GlobalState's flow id and uuid, the configuration's keys and
 * the caller's arguments. Most go through ApiCall; getUserInfo talks to RequestLayer itself
 * because it has to tell setup failure, network failure and a refusing service apart. The
 * functions that need configuration keys await them first and send nothing if there are none.
 */
#include "net/api/api_login.h"

#include "core/codes/server_code.h"
#include "core/log/log.h"
#include "core/state/global_state.h"
#include "net/api/api_answer.h"
#include "net/api/api_call.h"
#include "net/api/api_paths.h"
#include "net/json/ordered_json.h"
#include "net/request/request_layer.h"

#include <QDebug>

namespace api {

namespace {

// Shared by both QR code functions, which post to the same endpoint and differ only in the request
// type. Nothing is returned when there is no configuration, and each caller turns that into an
// empty map.
QCoro::Task<std::optional<QJsonObject>> qrcodeBody()
{
    const std::optional<ConfigInfo> config = co_await ApiCall::configInfo();
    if (!config)
        co_return std::nullopt;
    // The configuration's client_key travels under the name "setup_channel".
    co_return QJsonObject{
        {QStringLiteral("flow_id"), GlobalState::flowId()},    {QStringLiteral("uid"), 0},
        {QStringLiteral("uuid"), GlobalState::uuid()},         {QStringLiteral("access_key"), config->access_key},
        {QStringLiteral("setup_channel"), config->client_key},
    };
}

QJsonObject flowIdentity()
{
    return QJsonObject{
        {QStringLiteral("flow_id"), GlobalState::flowId()},
        {QStringLiteral("uuid"), GlobalState::uuid()},
    };
}

} // namespace

QCoro::Task<QJsonObject> getwxqrcodeForLogin()
{
    const std::optional<QJsonObject> body = co_await qrcodeBody();
    if (!body)
        co_return QJsonObject{};
    co_return co_await ApiCall::bodyOrEmpty(QStringLiteral("getwxqrcode"), *body, RequestType::withoutUid);
}

QCoro::Task<QJsonObject> getwxqrcode()
{
    const std::optional<QJsonObject> body = co_await qrcodeBody();
    if (!body)
        co_return QJsonObject{};
    co_return co_await ApiCall::bodyOrEmpty(QStringLiteral("getwxqrcode"), *body, RequestType::withUid);
}

QCoro::Task<QJsonObject> checkwxqrcodeinfo()
{
    return ApiCall::bodyOrEmpty(QStringLiteral("checkwxqrcodeinfo"), flowIdentity());
}

QCoro::Task<QJsonObject> checklogin()
{
    return ApiCall::bodyOrEmpty(QStringLiteral("checklogin"), QJsonObject{});
}

// The order of the tests decides the result: setup failure, accepted answer, network error, any
// other ret, and finally nothing.
QCoro::Task<std::optional<QJsonObject>> getUserInfo()
{
    const RequestOutcome outcome = co_await RequestLayer::shared().send(apiPath(QStringLiteral("get_user_info")),
                                                                        flowIdentity(), RequestType::withUid);
    if (outcome.setupFailed()) {
        qDebug().noquote() << QStringLiteral("getUserInfo http err: ") + outcome.setupError;
        co_return QJsonObject{};
    }
    const ApiAnswer answer(outcome.answer);
    // body() is an empty map when an accepted answer has none, which looks the same to the caller
    // as a request that could not be built.
    if (answer.accepted())
        co_return answer.body();
    // Must come before the hasRet test, so that a network failure gives the noAnswer code even if
    // its answer carries a ret.
    if (RequestLayer::isNetworkErrorAnswer(answer.whole())) {
        Log::error(QStringLiteral("network_error: ") + QString::fromUtf8(OrderedJson::encodeValue(answer.whole())));
        // "code" sits at the top level here, just as in the ret map returned below, so a caller
        // can read both results the same way.
        co_return QJsonObject{{QStringLiteral("code"), ServerCode::noAnswer}};
    }
    if (answer.hasRet())
        co_return answer.ret();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QJsonObject>> logout()
{
    return ApiCall::body(QStringLiteral("logout"), QJsonObject{});
}

QCoro::Task<QJsonObject> kickuser(QJsonObject map)
{
    // Other keys of the caller's map are dropped; a missing "token" is undefined and is left out
    // of the body.
    const QJsonObject body{
        {QStringLiteral("token"), map.value(QStringLiteral("token"))},
        {QStringLiteral("uid"), 0},
    };
    return ApiCall::answer(QStringLiteral("kickuser"), body, RequestType::withUid, QStringLiteral("kickuser err "));
}

QCoro::Task<QJsonObject> getcaptcha(QString phone, int mode)
{
    const QJsonObject body{
        {QStringLiteral("flow_id"), GlobalState::flowId()},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("mode"), mode},
    };
    return ApiCall::answer(QStringLiteral("getcaptcha"), body);
}

QCoro::Task<QJsonObject> checkcaptcha(QString phone, QString code, int mode)
{
    // Unlike getcaptcha, this call needs the configuration's keys. Without them it returns an
    // empty map, which ApiAnswer reads as ServerCode::noAnswer and therefore as not accepted.
    const std::optional<ConfigInfo> config = co_await ApiCall::configInfo();
    if (!config)
        co_return QJsonObject{};
    const QJsonObject body{
        {QStringLiteral("flow_id"), GlobalState::flowId()},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("code"), code},
        {QStringLiteral("mode"), mode},
        {QStringLiteral("access_key"), config->access_key},
        {QStringLiteral("setup_channel"), config->client_key},
    };
    co_return co_await ApiCall::answer(QStringLiteral("checkcaptcha"), body);
}

QCoro::Task<QJsonObject> handleIdentity(QString name, QString idCard)
{
    const QJsonObject body{
        {QStringLiteral("name"), name},
        {QStringLiteral("id_card"), idCard},
    };
    // The whole answer is returned, so the caller can read the refusal code and message from ret.
    return ApiCall::answer(QStringLiteral("verified_idcard"), body);
}

} // namespace api
