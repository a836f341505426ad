#pragma once

#include "client_world.h"

#include <QJsonObject>
#include <QString>

using namespace Qt::StringLiterals;

namespace stub_api {

// The path of an API endpoint, as the stub server records and answers it.
inline QString apiPath(const QString& endpoint)
{
    return QStringLiteral("/v1/korvi/client/") + endpoint;
}

// An accepted answer carrying `body`.
inline QJsonObject ok(const QJsonObject& body = {})
{
    return QJsonObject{{QStringLiteral("ret"),
                        QJsonObject{{QStringLiteral("code"), 0},
                                    {QStringLiteral("msg"), QStringLiteral("")},
                                    {QStringLiteral("request_id"), QStringLiteral("stub")}}},
                       {QStringLiteral("body"), body}};
}

// A refusal of the service with that code.
inline QJsonObject refusal(int code, const QString& msg = QStringLiteral("服务繁忙，请稍后再试"))
{
    return QJsonObject{{QStringLiteral("ret"),
                        QJsonObject{{QStringLiteral("code"), code},
                                    {QStringLiteral("msg"), msg},
                                    {QStringLiteral("request_id"), QStringLiteral("stub")}}},
                       {QStringLiteral("body"), QJsonObject{}}};
}

// One client world pointed at a stub server; `extra` adds or replaces
// configuration keys.
class StubWorld {
public:
    explicit StubWorld(const QString& serverUrl, const QJsonObject& extra = {})
    {
        QJsonObject fields{
            {QStringLiteral("server_url"), serverUrl},
            {QStringLiteral("access_key"), QStringLiteral("stub-access")},
            {QStringLiteral("client_key"), QStringLiteral("CK-stub")},
        };
        for (auto it = extra.begin(); it != extra.end(); ++it)
            fields.insert(it.key(), it.value());
        client.useSharedConfig(fields);
        client.startLog();
    }

    QString logText() const { return client.logText(); }

    ClientWorld client;
};

} // namespace stub_api

using stub_api::apiPath;
using stub_api::StubWorld;
