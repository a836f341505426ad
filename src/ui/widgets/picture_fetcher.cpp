#include "ui/widgets/picture_fetcher.h"

#include "ui/widgets/picture_decoder.h"

#include <QFutureWatcher>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int transferTimeoutMs = 10000;

} // namespace

PictureFetcher::PictureFetcher(QObject* parent)
    : QObject(parent)
{
    m_network.setTransferTimeout(transferTimeoutMs);
    PictureDecoder::limitAllocations();
}

bool PictureFetcher::isFetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void PictureFetcher::fetch(const QString& url, QSize size, QObject* context, Done done)
{
    const QUrl address(url);
    if (!isFetchable(address)) {
        QTimer::singleShot(0, context, [done] { done(QPixmap()); });
        return;
    }
    QNetworkReply* reply = m_network.get(QNetworkRequest(address));
    boundBody(reply);
    // A context that goes away stops its download; the reply stays the
    // fetcher's until it has finished, then it is deleted.
    connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    const QPointer<QObject> owner(context);
    connect(reply, &QNetworkReply::finished, reply, [reply, owner, size, done] {
        reply->deleteLater();
        if (!owner)
            return;
        if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > maxBodyBytes) {
            done(QPixmap());
            return;
        }
        decodeFor(owner, reply->readAll(), size, done);
    });
}

void PictureFetcher::boundBody(QNetworkReply* reply)
{
    // The reply is read only once it has finished: the read buffer is all the
    // body it holds, so a body beyond the bound never lands whole.
    reply->setReadBufferSize(maxBodyBytes + 1);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBodyBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > maxBodyBytes)
            reply->abort();
    });
}

void PictureFetcher::decodeFor(QObject* owner, const QByteArray& bytes, QSize size, Done done)
{
    // A banner takes longer to decode than a frame lasts: it is decoded off
    // the event loop. The result comes back through a watcher the owner owns,
    // so an owner deleted meanwhile takes the watcher with it and hears nothing.
    auto* watcher = new QFutureWatcher<QImage>(owner);
    connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done] {
        // A decode that threw is cancelled and has no result.
        const QImage image = watcher->isCanceled() ? QImage() : watcher->result();
        watcher->deleteLater();
        // `done` may delete the owner, and the watcher with it: nothing of the
        // watcher is touched after it.
        const Done callback = done;
        callback(QPixmap::fromImage(image));
    });
    watcher->setFuture(QtConcurrent::run([bytes, size] { return PictureDecoder::decode(bytes, size); }));
}
