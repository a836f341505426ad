#pragma once

#include "ret_code.h"

#include <QJsonObject>
#include <QString>

// One answer of an API handler before it is wrapped into the envelope.
struct ApiResult {
    int code = RetCode::Ok;
    QString msg;
    QJsonObject body;

    static ApiResult ok(const QJsonObject& body = {}) { return {RetCode::Ok, QString(), body}; }
    static ApiResult fail(int code, const QString& msg) { return {code, msg, {}}; }
};
