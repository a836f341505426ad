#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

class FileDownloader;
class QProcess;

// The client's side of self-update: the updater's files in the program folder
// (paths relative to the working directory), the update check, the resumable
// download of the archive and the hand-over to the external updater.
class SelfUpdate : public QObject {
    Q_OBJECT
public:
    static QString updaterConfigPath();  // updater/config.json
    static QString downloadZipPath();    // updater/download/halvane.zip
    static QString updaterProgramPath(); // updater/updater(.exe)

    enum class Outcome {
        HandedOver,        // the updater runs; handOver() was emitted
        DownloadFailed,    // the archive could not be fetched (a partial copy is kept to resume)
        WrongSha256,       // the archive is not the announced one (deleted)
        UpdaterNotStarted, // the archive is in place but the updater did not start
    };
    Q_ENUM(Outcome)

    explicit SelfUpdate(QObject* parent = nullptr);

    // Reads the updater's configuration (the content is not used further);
    // returns it, or an empty object when missing or unreadable.
    static QJsonObject checkUpdaterVersion();
    // Deletes a leftover archive of an earlier run.
    static void deleteDownloadZip();

    // Asks the update service; the download URL when the update dialog must be
    // shown (any offered version other than the running one, or the same one
    // when forced), nothing otherwise (also when the check failed, and when
    // the archive's address is one the downloader would refuse).
    QCoro::Task<std::optional<QString>> checkUpdate(QString phone);

    // Downloads `url` into the archive path, reporting progress, then starts
    // the updater.
    QCoro::Task<Outcome> updateKorvi(QString url);

    // Starts the updater with an empty argument list (no shell) and logs its
    // output and exit. True when it started; handOver() has then been emitted.
    QCoro::Task<bool> openUpdater();

    // The sha256 named by the last update answer (empty when none).
    QString expectedSha256() const { return m_sha256; }

Q_SIGNALS:
    // 0..1, the share of the archive on disk.
    void progress(double value);
    // The updater runs: the client should end now with exit code 0.
    void handOver();

private:
    static void logProcessOutput(QProcess* process);

    FileDownloader* m_downloader = nullptr;
    QString m_sha256;
};
