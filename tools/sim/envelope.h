#pragma once

#include "api_result.h"

#include <QJsonObject>
#include <QString>

// Wraps results into {"ret": {code, msg, request_id}, "body": {...}}.
class Envelope {
public:
    static QJsonObject wrap(const ApiResult& result);
    static QString nextRequestId();
};
