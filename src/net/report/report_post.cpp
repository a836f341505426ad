/*
 * Joins report addresses and posts bodies to them, giving the outcome as text: empty for success,
 * otherwise the reason. post rejects an unusable address before it touches the network, then waits
 * for the reply; cancelPosts aborts the replies still open, which wakes the posts waiting on them.
 */
#include "net/report/report_post.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

QString ReportPost::address(const QJsonValue& base, const QString& separator, const QJsonValue& name)
{
    if (!base.isString() || base.toString().isEmpty())
        return QString();
    // A name that is not text adds nothing, so the address then ends with the separator.
    return base.toString() + separator + name.toString();
}

QCoro::Task<QString> ReportPost::post(QNetworkAccessManager& network, QString address, QByteArray body, int timeoutMs)
{
    if (address.isEmpty())
        co_return QStringLiteral("no report address configured");
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty())
        co_return QStringLiteral("invalid report address: ") + address;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(timeoutMs);
    QPointer<QNetworkReply> reply = network.post(request, body);
    co_await reply.get();
    // The pointer clears itself if the reply was deleted during the wait.
    if (!reply)
        co_return QStringLiteral("report cancelled");
    reply->deleteLater();
    // Qt also sets an error for HTTP statuses such as 404 or 500, so these count as failures here.
    if (reply->error() != QNetworkReply::NoError)
        co_return reply->errorString();
    co_return QString();
}

void ReportPost::cancelPosts(QNetworkAccessManager& network)
{
    // abort() finishes the reply at once, and the awaiting post with it.
    for (QNetworkReply* reply : network.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
        reply->abort();
}
