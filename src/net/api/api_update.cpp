/*
 * Asks the update service whether a newer client exists, as one coroutine: wait for the
 * configuration, build the query, wait for the answer, unwrap its data. Each step that fails ends
 * the call with an empty object, so callers can't tell the causes apart.
 */
#include "net/api/api_update.h"

#include "net/api/api_answer.h"
#include "net/api/api_call.h"
#include "net/api/api_paths.h"
#include "net/request/request_layer.h"

#include <QDebug>
#include <QUrl>

namespace api {

namespace {

QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

// Both strings are taken by value because they are read after a co_await, when a caller's
// temporaries may be gone.
QCoro::Task<QJsonObject> getUpdateInfo(QString version, QString phone)
{
    const std::optional<ConfigInfo> config = co_await ApiCall::configInfo();
    if (!config)
        co_return QJsonObject{};
    const QString url = config->server_url + apiPath(QStringLiteral("check_update")) + QStringLiteral("?access_key=")
        + encoded(config->access_key.toString()) + QStringLiteral("&cur_version=") + encoded(version)
        + QStringLiteral("&phone=") + encoded(phone) + QStringLiteral("&platform=windows");
    qDebug().noquote() << QStringLiteral("check update >>> ") + url;
    const std::optional<QJsonObject> answer = co_await RequestLayer::shared().get(url);
    if (!answer)
        co_return QJsonObject{};
    const ApiAnswer reply(*answer);
    if (!reply.accepted())
        co_return QJsonObject{};
    co_return reply.data();
}

} // namespace api
