#pragma once

#include "core/config/client_config.h"
#include "net/request/request_type.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

// The three return shapes of the API functions, over the process-wide request
// layer. A request that could not be built gives an empty map; with a
// logPrefix that reason is also logged at error level.
class ApiCall {
public:
    // The whole decoded answer (ret and body).
    static QCoro::Task<QJsonObject> answer(QString endpoint, QJsonObject body, int type = RequestType::withUid,
                                           QString logPrefix = {});
    // The answer's body, or an empty map when it has none.
    static QCoro::Task<QJsonObject> bodyOrEmpty(QString endpoint, QJsonObject body, int type = RequestType::withUid);
    // The answer's body, or nothing when it has none.
    static QCoro::Task<std::optional<QJsonObject>> body(QString endpoint, QJsonObject body,
                                                        int type = RequestType::withUid, QString logPrefix = {});

    // The configuration the request layer uses (for access_key and client_key).
    static QCoro::Task<std::optional<ConfigInfo>> configInfo();

    static std::optional<QJsonObject> bodyOf(const QJsonObject& answer);
};
