#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// Downloads one file, resuming a partial copy: an existing file is kept and
// the rest is asked for with an HTTP range request from its current length.
// Only https URLs are fetched (http only from a loopback host, for the local
// service); when an expected sha256 is given, a finished file that does not
// match it is deleted and the download counts as failed.
class FileDownloader : public QObject {
    Q_OBJECT
public:
    static constexpr int transferTimeoutMs = 10'000;

    enum class Result {
        Complete,
        Failed,      // refused URL, network or server error, incomplete file
        WrongSha256, // the whole file arrived but is not the expected one (deleted)
    };
    Q_ENUM(Result)

    explicit FileDownloader(QObject* parent = nullptr);

    static bool isAllowedUrl(const QUrl& url);
    // Lower-case hex sha256 of the file, or empty when it cannot be read.
    static QString sha256Of(const QString& filePath);

    // Complete when the whole file is in place (and matches `expectedSha256`
    // when that is not empty). Missing folders are created.
    QCoro::Task<Result> download(QUrl url, QString filePath, QString expectedSha256 = {});

Q_SIGNALS:
    // Bytes in the file so far (earlier pieces included) and the full size;
    // total is 0 while the server has not said.
    void progress(qint64 received, qint64 total);

private:
    QCoro::Task<bool> fetch(QUrl url, QString filePath);
    bool verify(const QString& filePath, const QString& expectedSha256) const;

    QNetworkAccessManager* m_network = nullptr;
};
