/*
 * Offers an update, downloads its archive into updater/download and starts the external updater.
 * checkUpdate() decides whether there is something to offer and stores the announced sha256, which
 * updateKorvi() passes to the downloader, so the check has to run first. After a complete download
 * openUpdater() launches the program and emits handOver(). The paths are worked out from the
 * working directory at each call, so changing that directory moves them.
 */
#include "net/update/self_update.h"

#include "core/log/log.h"
#include "core/record/record_read.h"
#include "net/api/api_update.h"
#include "net/json/ordered_json.h"
#include "net/update/file_downloader.h"
#include "platform/os_file_names.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <memory>

namespace {

LogOptions notReported()
{
    LogOptions options;
    options.isReport = false;
    return options;
}

QString downloadFolderPath()
{
    return QDir::current().filePath(QStringLiteral("updater/download"));
}

void logUpToDate(const QString& version)
{
    Log::info(QStringLiteral("HALVANE已是最新版本，版本号：") + version + QStringLiteral("，无需更新"));
}

} // namespace

SelfUpdate::SelfUpdate(QObject* parent)
    : QObject(parent)
    , m_downloader(new FileDownloader(this))
{
    // Nothing is emitted while the total is unknown, which also avoids dividing by zero; 150 of
    // 300 bytes gives 0.5. A resumed download starts above 0.
    connect(m_downloader, &FileDownloader::progress, this, [this](qint64 received, qint64 total) {
        if (total > 0)
            Q_EMIT progress(double(received) / double(total));
    });
}

QString SelfUpdate::updaterConfigPath()
{
    return QDir::current().filePath(QStringLiteral("updater/config.json"));
}

QString SelfUpdate::downloadZipPath()
{
    return downloadFolderPath() + QStringLiteral("/halvane.zip");
}

QString SelfUpdate::updaterProgramPath()
{
    return QDir::current().filePath(QStringLiteral("updater/") + osFileName(QStringLiteral("updater.exe")));
}

QJsonObject SelfUpdate::checkUpdaterVersion()
{
    const QString path = updaterConfigPath();
    QFile file(path);
    if (!file.exists()) {
        Log::info(QStringLiteral("updater/config.json文件不存在: ") + path);
        return {};
    }
    // Each failure below sets error and leaves config empty, so the caller gets an empty object.
    // An array parses without an error, hence the separate object test.
    QString error;
    QJsonObject config;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else {
        QJsonParseError parse;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
        if (parse.error != QJsonParseError::NoError)
            error = parse.errorString();
        else if (!document.isObject())
            error = QStringLiteral("not a JSON object");
        else
            config = document.object();
    }
    if (!error.isEmpty()) {
        Log::error(QStringLiteral("loadJsonDataFromFile err: ") + error);
        Log::error(QStringLiteral("read file err ") + error);
    }
    return config;
}

// Removes a partial copy as well, so the next download then starts from byte 0.
void SelfUpdate::deleteDownloadZip()
{
    const QString shown = downloadFolderPath() + QStringLiteral("\\halvane.zip");
    QFile zip(downloadZipPath());
    if (!zip.exists()) {
        Log::info(QStringLiteral("download.zip 文件不存在: ") + shown);
        return;
    }
    if (!zip.remove()) {
        Log::error(QStringLiteral("deleteDownloadZip err ") + zip.errorString());
        return;
    }
    Log::info(QStringLiteral("download.zip 文件已删除: ") + shown);
}

QCoro::Task<std::optional<QString>> SelfUpdate::checkUpdate(QString phone)
{
    const QString appVersion = QCoreApplication::applicationVersion();
    Log::info(QStringLiteral("检查当前版本号：") + appVersion, notReported());
    Log::info(QStringLiteral("HALVANE检查更新--------------"), notReported());
    QPointer<SelfUpdate> self(this);
    const QJsonObject result = co_await api::getUpdateInfo(appVersion, phone);
    Log::info(QStringLiteral("HALVANE 检查更新结果 >>>：") + QString::fromUtf8(OrderedJson::encodeValue(result)),
              notReported());
    const QString version = readText(result, QStringLiteral("version"));
    if (version.isEmpty()) {
        logUpToDate(appVersion);
        co_return std::nullopt;
    }
    // Only a JSON true forces the update; 1 or the text "true" does not.
    const bool forced = result.value(QStringLiteral("force_upgrade")) == QJsonValue(true);
    // Versions are compared as text, not by order: with 2.1.0 running, an offered 2.0.9 counts as
    // an update too.
    if (!forced && version == appVersion) {
        logUpToDate(appVersion);
        co_return std::nullopt;
    }
    Log::info(QStringLiteral("HALVANE 需要更新，当前版本号：") + appVersion + QStringLiteral(", 目标版本:") + version);
    const QString downloadUrl = readText(result, QStringLiteral("download_url"));
    if (!FileDownloader::isAllowedUrl(QUrl(downloadUrl))) {
        // The downloader would refuse it: offering it would leave the dialog
        // waiting for a download that never starts.
        Log::error(QStringLiteral("HALVANE 更新包地址不安全或无效，不提示更新: ")
                   + QUrl(downloadUrl).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        co_return std::nullopt;
    }
    // Set only when a URL is returned, so that the digest belongs to the same answer. The URL is
    // returned even if the object is gone.
    if (self)
        m_sha256 = readText(result, QStringLiteral("sha256"));
    co_return downloadUrl;
}

QCoro::Task<SelfUpdate::Outcome> SelfUpdate::updateKorvi(QString url)
{
    QPointer<SelfUpdate> self(this);
    // m_sha256 is copied into the download at the call, so a later check doesn't change what this
    // one is compared with.
    const FileDownloader::Result downloaded = co_await m_downloader->download(QUrl(url), downloadZipPath(), m_sha256);
    if (!self || downloaded == FileDownloader::Result::Failed)
        co_return Outcome::DownloadFailed;
    if (downloaded == FileDownloader::Result::WrongSha256)
        co_return Outcome::WrongSha256;
    Log::info(QStringLiteral("------------下载完成-------------"));
    co_return co_await openUpdater() ? Outcome::HandedOver : Outcome::UpdaterNotStarted;
}

QCoro::Task<bool> SelfUpdate::openUpdater()
{
    // Not parented: the client exits right after the hand-over, and a running
    // QProcess that gets destroyed kills its program. It deletes itself when
    // the updater ends while the client is still up.
    auto* process = new QProcess;
    // The updater gets the same base folder that the relative updater/ paths were built from.
    process->setWorkingDirectory(QDir::currentPath());
    // Connected before start() so that early output and a quick exit are not missed.
    logProcessOutput(process);
    QPointer<SelfUpdate> self(this);
    // An updater that starts and ends quickly may be back in NotRunning when the wait is over; the
    // flag tells that from a program that never started.
    auto started = std::make_shared<bool>(false);
    connect(process, &QProcess::started, process, [started] { *started = true; });
    process->start(updaterProgramPath(), QStringList());
    // Starting ends in Running, or in NotRunning when the program cannot run.
    while (process->state() == QProcess::Starting)
        co_await qCoro(process, &QProcess::stateChanged);
    if (!*started) {
        Log::error(QStringLiteral("UPDATER --- 拉起updater出错！，") + process->errorString()
                   + QStringLiteral("-------------------"));
        // A program that never started emits no finished signal, so the cleanup in
        // logProcessOutput() would not run.
        process->deleteLater();
        co_return false;
    }
    Log::info(QStringLiteral("UPDATER --- 拉起updater，同时自己应该退出-------------------"));
    // The updater keeps running here, as the process isn't owned by this object; only the signal
    // is dropped.
    if (!self)
        co_return false;
    Q_EMIT handOver();
    co_return true;
}

// The handlers have the process as context and use nothing of SelfUpdate, so logging goes on after
// that object is gone and stops with the process.
void SelfUpdate::logProcessOutput(QProcess* process)
{
    connect(process, &QProcess::readyReadStandardOutput, process, [process] {
        Log::info(QStringLiteral("UPDATER --- Process stdout, ")
                  + QString::fromLocal8Bit(process->readAllStandardOutput()) + QStringLiteral("-------------------"));
    });
    connect(process, &QProcess::readyReadStandardError, process, [process] {
        Log::error(QStringLiteral("UPDATER --- 拉起updater出错！，")
                   + QString::fromLocal8Bit(process->readAllStandardError()) + QStringLiteral("-------------------"));
    });
    connect(process, &QProcess::finished, process, [process](int exitCode) {
        Log::info(QStringLiteral("UPDATER --- 拉起updater exitCode ") + QString::number(exitCode)
                  + QStringLiteral("-------------------"));
        // Deleting at once would destroy the process inside its own signal.
        process->deleteLater();
    });
}
