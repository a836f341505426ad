#include "ui/widgets/picture_fetcher.h"

#include <QBuffer>
#include <QImageReader>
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
}

bool PictureFetcher::isFetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void PictureFetcher::fetch(const QString& url, QSize size, QObject* context, std::function<void(const QPixmap&)> done)
{
    const QPointer<QObject> guard(context);
    const QUrl address(url);
    if (!isFetchable(address)) {
        QTimer::singleShot(0, context, [done] { done(QPixmap()); });
        return;
    }
    QNetworkReply* reply = m_network.get(QNetworkRequest(address));
    connect(reply, &QNetworkReply::finished, context, [reply, size, context, done] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            done(QPixmap());
            return;
        }
        // A banner takes longer to decode than a frame lasts: it is decoded
        // off the event loop, and only a living context sees the result.
        QtConcurrent::run(&PictureFetcher::decodeImage, reply->readAll(), size)
            .then(context, [done](const QImage& image) { done(QPixmap::fromImage(image)); });
    });
    // A reply whose context went away is still cleaned up.
    connect(reply, &QNetworkReply::finished, reply, [reply, guard] {
        if (!guard)
            reply->deleteLater();
    });
}

QImage PictureFetcher::decodeImage(const QByteArray& bytes, QSize size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (original.isValid() && !size.isEmpty()) {
        // Decoding at the drawn size keeps a large picture from ever being held whole.
        reader.setScaledSize(original.scaled(size, Qt::KeepAspectRatioByExpanding));
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (!size.isEmpty()) {
        if (!original.isValid())
            image = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QPoint corner((image.width() - size.width()) / 2, (image.height() - size.height()) / 2);
        image = image.copy(QRect(corner, size));
    }
    return image;
}
