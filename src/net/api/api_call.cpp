/*
 * Sends a request through the shared RequestLayer and cuts its outcome down to the shape the
 * caller asked for. The three shapes all go through answerOrNothing, which separates a request
 * that could not be built from one that produced an answer, and they differ only in what they make
 * of those two cases.
 */
#include "net/api/api_call.h"

#include "core/log/log.h"
#include "net/api/api_paths.h"
#include "net/request/request_layer.h"

namespace {

// Parameters are taken by value so that they live in the coroutine frame across the co_await;
// references could dangle once the caller has returned.
QCoro::Task<std::optional<QJsonObject>> answerOrNothing(QString endpoint, QJsonObject body, int type, QString logPrefix)
{
    const RequestOutcome outcome = co_await RequestLayer::shared().send(apiPath(endpoint), std::move(body), type);
    if (outcome.setupFailed()) {
        // An empty prefix means the setup failure is not logged here.
        if (!logPrefix.isEmpty())
            Log::error(logPrefix + outcome.setupError);
        co_return std::nullopt;
    }
    co_return outcome.answer;
}

} // namespace

std::optional<QJsonObject> ApiCall::bodyOf(const QJsonObject& answer)
{
    const QJsonValue body = answer.value(QStringLiteral("body"));
    // Keeps an empty body apart from a missing one: {"body": {}} gives an empty map, while
    // {"body": null} or a list gives nothing.
    if (!body.isObject())
        return std::nullopt;
    return body.toObject();
}

QCoro::Task<QJsonObject> ApiCall::answer(QString endpoint, QJsonObject body, int type, QString logPrefix)
{
    const std::optional<QJsonObject> answer = co_await answerOrNothing(std::move(endpoint), std::move(body), type,
                                                                       std::move(logPrefix));
    co_return answer.value_or(QJsonObject{});
}

QCoro::Task<QJsonObject> ApiCall::bodyOrEmpty(QString endpoint, QJsonObject body, int type)
{
    const std::optional<QJsonObject> answer = co_await answerOrNothing(std::move(endpoint), std::move(body), type, {});
    co_return answer ? bodyOf(*answer).value_or(QJsonObject{}) : QJsonObject{};
}

QCoro::Task<std::optional<QJsonObject>> ApiCall::body(QString endpoint, QJsonObject body, int type, QString logPrefix)
{
    const std::optional<QJsonObject> answer = co_await answerOrNothing(std::move(endpoint), std::move(body), type,
                                                                       std::move(logPrefix));
    // An unbuilt request gives an empty map, so nullopt from this function means that there was an
    // answer but it had no body map.
    if (!answer)
        co_return QJsonObject{};
    co_return bodyOf(*answer);
}

QCoro::Task<std::optional<ConfigInfo>> ApiCall::configInfo()
{
    return RequestLayer::shared().config().getConfigInfo();
}
