/*
 * Turns Qt's request into plain values, with the method in upper case and header names in lower
 * case.
 */
#include "http_request.h"

#include <QHttpServerRequest>
#include <QMetaEnum>

HttpRequest HttpRequest::from(const QHttpServerRequest& request)
{
    HttpRequest r;
    const auto methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    r.method = QByteArray(methods.valueToKey(int(request.method()))).toUpper();
    r.path = request.url().path();
    r.rawQuery = request.url().query(QUrl::FullyEncoded);
    r.query = request.query();
    // insert overwrites, so of two headers with the same name the later one stays.
    for (const auto& h : request.headers())
        r.headers.insert(h.first.toLower(), h.second);
    r.body = request.body();
    return r;
}
