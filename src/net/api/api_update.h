#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace api {

// The update service's answer `data`, or an empty map on any failure. The
// query values are percent-encoded.
QCoro::Task<QJsonObject> getUpdateInfo(QString version, QString phone);

} // namespace api
