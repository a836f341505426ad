#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrlQuery>

class QHttpServerRequest;

// A copy of one HTTP request that outlives the server's own request object,
// so that delayed (fault-injected) answers can still read it.
struct HttpRequest {
    QByteArray method; // "GET", "POST", ...
    QString path;
    QUrlQuery query;
    QString rawQuery;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    static HttpRequest from(const QHttpServerRequest& request);
    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
};
