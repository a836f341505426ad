/*
 * Fetches a file over https, or over http from a loopback host, adding to whatever part of it is
 * already on disk, and then checks its sha256. download() turns away other URLs, awaits fetch()
 * and hands a finished file to verify(). During fetch() the readyRead handler and the code after
 * the wait share one open file and one set of counters. A failed transfer leaves its bytes in
 * place for the next call to resume from.
 */
#include "net/update/file_downloader.h"

#include "core/log/log.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

constexpr int statusPartial = 206;
constexpr int statusRangeNotSatisfiable = 416;

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// "bytes 100-199/300" or "bytes */300" gives 300; anything else -1.
qint64 totalFromContentRange(const QByteArray& header)
{
    static const QRegularExpression pattern(QStringLiteral("/(\\d+)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

FileDownloader::FileDownloader(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

bool FileDownloader::isAllowedUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

QString FileDownloader::sha256Of(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

QCoro::Task<FileDownloader::Result> FileDownloader::download(QUrl url, QString filePath, QString expectedSha256)
{
    if (!isAllowedUrl(url)) {
        Log::error(QStringLiteral("FileDownloader refused (https only, or http from loopback): ")
                   + url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        co_return Result::Failed;
    }
    // The object can be destroyed while the coroutine waits, so this is tested before members are
    // used again.
    QPointer<FileDownloader> self(this);
    const bool fetched = co_await fetch(url, filePath);
    if (!self || !fetched)
        co_return Result::Failed;
    co_return verify(filePath, expectedSha256) ? Result::Complete : Result::WrongSha256;
}

QCoro::Task<bool> FileDownloader::fetch(QUrl url, QString filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    auto file = std::make_shared<QFile>(filePath);
    // Append keeps the earlier bytes and sends each write to the end, which makes the size at
    // opening the resume point.
    if (!file->open(QIODevice::ReadWrite | QIODevice::Append)) {
        Log::error(QStringLiteral("FileDownloader cannot open ") + filePath + QStringLiteral(": ")
                   + file->errorString());
        co_return false;
    }
    const qint64 existing = file->size();
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // With 100 bytes on disk this asks for bytes=100-; an empty file sends no range and so asks
    // for everything.
    if (existing > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(existing) + '-');

    QPointer<FileDownloader> self(this);
    // The reply belongs to the manager, which belongs to us.
    QNetworkReply* reply = m_network->get(request);
    auto offset = std::make_shared<qint64>(existing);
    auto total = std::make_shared<qint64>(0);
    auto started = std::make_shared<bool>(false);
    auto writePiece = [this, file, offset, total, started, reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The body of an error answer must not end up in the file, so other statuses write
        // nothing.
        if (status != 200 && status != statusPartial)
            return;
        if (!*started) {
            *started = true;
            if (status == 200 && *offset > 0) {
                // The server sent the whole file: start the copy over.
                file->resize(0);
                *offset = 0;
            }
            // A 206 to a request from byte 100 with /300 in Content-Range gives 300. If that
            // header can't be read, offset 100 plus a Content-Length of 200 gives the same.
            // Without either, the total stays at 0 or -1 and counts as unknown.
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            *total = status == statusPartial ? totalFromContentRange(reply->rawHeader("Content-Range")) : length;
            if (*total <= 0 && length > 0)
                *total = *offset + length;
        }
        const QByteArray piece = reply->readAll();
        if (piece.isEmpty())
            return;
        file->write(piece);
        *offset += piece.size();
        Q_EMIT progress(*offset, std::max<qint64>(*total, 0));
    };
    connect(reply, &QNetworkReply::readyRead, this, writePiece);
    co_await qCoro(reply).waitForFinished();
    if (!self)
        co_return false;
    // Takes what arrived after the last readyRead, and for a 200 or 206 sets the total even when
    // the body was empty.
    writePiece();
    file->close();
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == statusRangeNotSatisfiable && existing > 0
        && totalFromContentRange(reply->rawHeader("Content-Range")) == existing) {
        // Nothing left to fetch: the earlier run had the whole file.
        Q_EMIT progress(existing, existing);
        co_return true;
    }
    if (reply->error() != QNetworkReply::NoError || (status != 200 && status != statusPartial)) {
        Log::error(QStringLiteral("FileDownloader failed: ") + QString::number(status) + QStringLiteral(" ")
                   + reply->errorString());
        co_return false;
    }
    // Catches a transfer that ended without an error but short, such as 280 of 300 bytes; an
    // unknown total can't be compared.
    if (*total > 0 && *offset != *total) {
        Log::error(QStringLiteral("FileDownloader incomplete: %1 of %2 bytes").arg(*offset).arg(*total));
        co_return false;
    }
    co_return true;
}

bool FileDownloader::verify(const QString& filePath, const QString& expectedSha256) const
{
    if (expectedSha256.isEmpty())
        return true;
    const QString actual = sha256Of(filePath);
    // A digest in capitals or with spaces around it still matches. A file that can't be read has
    // an empty digest, so it is treated as a mismatch and removed.
    if (actual.compare(expectedSha256.trimmed(), Qt::CaseInsensitive) == 0)
        return true;
    Log::error(QStringLiteral("FileDownloader sha256 mismatch for ") + filePath + QStringLiteral(": expected ")
               + expectedSha256 + QStringLiteral(", got ") + actual);
    // A bad copy must not be resumed from on a later try.
    QFile::remove(filePath);
    return false;
}
