#pragma once

#include "http_request.h"

#include <QJsonObject>
#include <QString>

// One API call as the services see it: the endpoint name, the decoded body
// and who is calling (uid 0 when nobody is logged in).
struct ApiCall {
    QString name;
    QJsonObject body;
    qint64 uid = 0;
    QString token;
    QString machineId;
    HttpRequest request;
};
