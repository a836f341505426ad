#include "test_registry.h"

#include "net_test_env.h"
#include "stub_http_server.h"

#include "net/request/request_layer.h"
#include "net/update/file_downloader.h"
#include "net/update/self_update.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Both the route ArchiveServer registers and the tail of its url(). aFailedDownloadRunsNothing
// spells the same path out by hand for the host that is down.
const QString archivePath = QStringLiteral("/archive/halvane.zip");
const QString updatePath = QStringLiteral("/v1/apk-config-manager/upgrade/info");

// Since 7 and 26 share no factor, the bytes run through all 26 letters (a, h, o, v, c, ...) before
// repeating. A piece written at a wrong offset therefore shows up in a comparison unless the shift
// is a multiple of 26; the resume point 123457 leaves a remainder of 9.
QByteArray archiveBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 300'000; ++i)
        bytes.append(char('a' + (i * 7) % 26));
    return bytes;
}

// Gives lowercase hex. checksTheSha256 upper-cases it on purpose to vary the spelling.
QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Opening a file for writing does not create its folders, so the parent path is made first.
// Existing content is replaced, and a failed open or a short write gives false, which callers turn
// into a test failure with QVERIFY.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, just like an empty file. The callers
// compare with non-empty content, so a missing file still fails them.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Serves one archive on loopback and answers "Range: bytes=N-" with 206 and a
// Content-Range, the way an archive host resumes a download. Can be told to
// ignore ranges (always 200 with the whole file).
class ArchiveServer {
public:
    // Port 0 makes the system pick a free port, which listen returns and url() then needs. The
    // handler captures this, so the object must stay alive and in place while requests can arrive.
    explicit ArchiveServer(QByteArray content)
        : m_content(std::move(content))
    {
        m_server.route(archivePath, [this](const QHttpServerRequest& request) { return answer(request); });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(archivePath); }

    // Looked up again for each request, so a test has to set it before starting the download.
    bool honourRange = true;
    QList<QByteArray> ranges; // the Range header of every request ("" for none)

private:
    // Chooses between three replies: 200 with everything, 416 when the start lies at or past the
    // end, and 206 with the remaining bytes. Just the start of the range is used; an end position
    // after the dash is ignored.
    QHttpServerResponse answer(const QHttpServerRequest& request)
    {
        const QByteArray range = request.value("Range");
        // Recorded before the choice below, so a server told to ignore ranges still shows what the
        // downloader asked for.
        ranges << range;
        const qint64 size = m_content.size();
        if (!honourRange || !range.startsWith("bytes="))
            return QHttpServerResponse("application/zip", m_content);
        // For "bytes=123457-", dropping the 6 characters of "bytes=" leaves "123457-", and the
        // part before the dash gives 123457. Text that is not a number converts to 0 and so yields
        // the whole archive as a 206.
        const qint64 from = range.mid(6).split('-').value(0).toLongLong();
        if (from >= size) {
            QHttpServerResponse response(QHttpServerResponder::StatusCode::RequestRangeNotSatisfiable);
            response.setHeader("Content-Range", "bytes */" + QByteArray::number(size));
            return response;
        }
        QHttpServerResponse response("application/zip", m_content.mid(from),
                                     QHttpServerResponder::StatusCode::PartialContent);
        // The end position is inclusive, hence size - 1: resuming at 123457 gives "bytes
        // 123457-299999/300000".
        response.setHeader("Content-Range",
                           "bytes " + QByteArray::number(from) + '-' + QByteArray::number(size - 1) + '/'
                               + QByteArray::number(size));
        return response;
    }

    QHttpServer m_server;
    QByteArray m_content;
    quint16 m_port = 0;
};

} // namespace

// Qt Test runs a function once for each row its _data twin adds, so the servers and temporary
// folders created inside the function are new for each row.
class FileDownloaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void completesAPartialFile_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<bool>("honourRange");
        QTest::addColumn<QByteArray>("expectedRange");
        QTest::newRow("fresh download") << 0 << true << QByteArray();
        QTest::newRow("resumed from the middle") << 123'457 << true << QByteArray("bytes=123457-");
        // The request starts exactly at the end of the file, so the server answers 416. The
        // downloader has to treat that as success and leave the file alone.
        QTest::newRow("already complete") << 300'000 << true << QByteArray("bytes=300000-");
        // The reply is a 200 with the whole archive, so the partial file must be replaced.
        // Appending would leave 123457 + 300000 = 423457 bytes and fail the content comparison.
        QTest::newRow("server ignores the range") << 123'457 << false << QByteArray("bytes=123457-");
    }
    void completesAPartialFile()
    {
        QFETCH(int, existing);
        QFETCH(bool, honourRange);
        QFETCH(QByteArray, expectedRange);
        const QByteArray content = archiveBytes();
        ArchiveServer server(content);
        server.honourRange = honourRange;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("updater/download/halvane.zip"));
        // With nothing to resume, neither the file nor its updater/download folders exist, so the
        // fresh row also requires the downloader to create them.
        if (existing > 0)
            QVERIFY(writeFile(path, content.left(existing)));

        FileDownloader downloader;
        // Must be connected before the download, because the progress signals are emitted while
        // waitFor is running.
        QSignalSpy progress(&downloader, &FileDownloader::progress);
        QCOMPARE(QCoro::waitFor(downloader.download(QUrl(server.url()), path)), FileDownloader::Result::Complete);

        QCOMPARE(readFile(path), content);
        // Comparing the whole list also pins the number of requests to one: no probe beforehand
        // and no second attempt.
        QCOMPARE(server.ranges, QList<QByteArray>{expectedRange});
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(content.size()));
        QCOMPARE(progress.last().at(1).toLongLong(), qint64(content.size()));
        // Progress on a resumed download counts the bytes already on disk, so the first report
        // must exceed 123457 rather than start near zero. The complete file receives no new bytes
        // and the range-ignoring server starts over, so both are left out.
        if (honourRange && existing < content.size())
            QVERIFY(progress.first().at(0).toLongLong() > existing);
    }

    void allowsOnlyHttpsOrLoopbackHttp_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << QStringLiteral("https://updates.example.com/a.zip") << true;
        QTest::newRow("http loopback v4") << QStringLiteral("http://127.0.0.1:8080/a.zip") << true;
        QTest::newRow("http loopback 127/8") << QStringLiteral("http://127.2.3.4/a.zip") << true;
        QTest::newRow("http localhost") << QStringLiteral("http://localhost:9/a.zip") << true;
        QTest::newRow("http loopback v6") << QStringLiteral("http://[::1]:9/a.zip") << true;
        QTest::newRow("http remote") << QStringLiteral("http://updates.example.com/a.zip") << false;
        QTest::newRow("http remote address") << QStringLiteral("http://10.0.0.5/a.zip") << false;
        // This is a DNS name that merely begins like a loopback address; a check on the text
        // prefix would wrongly let it through.
        QTest::newRow("http host named like loopback") << QStringLiteral("http://127.0.0.1.example.com/a.zip") << false;
        // The host is loopback here, so the refusal has to come from the scheme.
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/a.zip") << false;
        QTest::newRow("file") << QStringLiteral("file:///tmp/a.zip") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void allowsOnlyHttpsOrLoopbackHttp()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(FileDownloader::isAllowedUrl(QUrl(url)), allowed);
    }

    // A refused address is logged and nothing is fetched or written.
    void refusesRemotePlainHttp()
    {
        StubHttpServer api;
        NetTestEnv env({api.url(), {}, {}, {}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("halvane.zip"));
        FileDownloader downloader;
        QCOMPARE(QCoro::waitFor(downloader.download(QUrl(QStringLiteral("http://updates.example.com/a.zip")), path)),
                 FileDownloader::Result::Failed);
        QVERIFY(!QFile::exists(path));
        QVERIFY(env.logText().contains(QStringLiteral("FileDownloader refused")));
    }

    void checksTheSha256_data()
    {
        QTest::addColumn<bool>("matching");
        QTest::newRow("matching") << true;
        QTest::newRow("mismatching") << false;
    }
    void checksTheSha256()
    {
        QFETCH(bool, matching);
        StubHttpServer api;
        NetTestEnv env({api.url(), {}, {}, {}});
        const QByteArray content = archiveBytes();
        ArchiveServer server(content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("halvane.zip"));
        // The upper-case form makes the matching row fail if the downloader compares the hex
        // digits case-sensitively.
        const QString expected = matching ? sha256Hex(content).toUpper() : sha256Hex("something else");
        FileDownloader downloader;
        QCOMPARE(QCoro::waitFor(downloader.download(QUrl(server.url()), path, expected)),
                 matching ? FileDownloader::Result::Complete : FileDownloader::Result::WrongSha256);
        // A file with the wrong hash must be gone afterwards. If it stayed at full length, the
        // next attempt would ask for a range past the end and, as the "already complete" row
        // shows, accept the 416 as success.
        QCOMPARE(QFile::exists(path), matching);
        QCOMPARE(env.logText().contains(QStringLiteral("sha256 mismatch")), !matching);
    }
};
HALVANE_TEST(FileDownloaderTest);

// Runs in a private program folder (working directory) with the updater
// stand-in copied into updater/, against a stub update service.
class SelfUpdateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    // The environment is built from this server's URL, so the server is created before it and
    // destroyed after it.
    std::unique_ptr<StubHttpServer> m_api;
    std::unique_ptr<NetTestEnv> m_env;
    QString m_previousDir;

    // Wraps the data in the service's envelope, with ret.code 0 whatever the HTTP status. A row
    // using status 500 thus differs from a successful answer in the status alone.
    void answerUpdate(const QJsonObject& data, int status = 200)
    {
        const QJsonObject answer{{QStringLiteral("ret"), QJsonObject{{QStringLiteral("code"), 0}}},
                                 {QStringLiteral("data"), data}};
        m_api->answerJson(updatePath, QJsonDocument(answer).toJson(QJsonDocument::Compact), status);
    }

    bool installUpdaterStandIn()
    {
        const QString built = qEnvironmentVariable("HALVANE_DIST_DIR") + QStringLiteral("/updater/")
            + QFileInfo(SelfUpdate::updaterProgramPath()).fileName();
        QDir().mkpath(QStringLiteral("updater"));
        return QFile::copy(built, SelfUpdate::updaterProgramPath());
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so every one starts with an empty folder,
    // an empty log and version 1.0.0. The folder becomes the working directory first because the
    // updater paths used here are relative to it.
    void init()
    {
        m_previousDir = QDir::currentPath();
        m_folder = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(m_folder->path());
        m_api = std::make_unique<StubHttpServer>();
        m_env = std::make_unique<NetTestEnv>(NetTestEnv::Urls{m_api->url(), {}, {}, {}});
        RequestLayer::shared().useConfig(&m_env->config());
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    }
    // Undoes init() in dependency order. The shared request layer drops its pointer to the
    // environment's configuration before that environment is destroyed, and the working directory
    // moves back before the folder is deleted, since Windows refuses to remove a directory that is
    // in use as the current one.
    void cleanup()
    {
        RequestLayer::shared().useConfig(nullptr);
        m_env.reset();
        m_api.reset();
        QDir::setCurrent(m_previousDir);
        m_folder.reset();
    }

    // The rows pin the rule for offering an update: the version differs from 1.0.0 in either
    // direction, or it is equal and force_upgrade is the JSON value true. A missing or empty
    // version, a failed request or a refused address prevents the offer.
    void decision_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("logLine");
        const QString url = QStringLiteral("https://updates.example.com/halvane-2.zip");
        auto answer = [&url](const QJsonValue& version, const QJsonValue& force) {
            QJsonObject data{{QStringLiteral("download_url"), url}};
            if (!version.isUndefined())
                data.insert(QStringLiteral("version"), version);
            if (!force.isUndefined())
                data.insert(QStringLiteral("force_upgrade"), force);
            return data;
        };
        const QString upToDate = QStringLiteral("HALVANE已是最新版本，版本号：1.0.0，无需更新");
        QTest::newRow("equal, not forced") << answer(QStringLiteral("1.0.0"), false) << 200 << false << upToDate;
        QTest::newRow("equal, forced") << answer(QStringLiteral("1.0.0"), true) << 200 << true
                                       << QStringLiteral("HALVANE 需要更新，当前版本号：1.0.0, 目标版本:1.0.0");
        // The string "true" must not force an update; the flag counts only as a JSON boolean.
        QTest::newRow("equal, force as text is not true")
            << answer(QStringLiteral("1.0.0"), QStringLiteral("true")) << 200 << false << upToDate;
        // A lower version is offered too, which lets the service roll clients back. The comparison
        // is for difference, not for order.
        QTest::newRow("lower") << answer(QStringLiteral("0.9.0"), false) << 200 << true
                               << QStringLiteral("目标版本:0.9.0");
        QTest::newRow("higher") << answer(QStringLiteral("1.2.0"), QJsonValue()) << 200 << true
                                << QStringLiteral("目标版本:1.2.0");
        QTest::newRow("no version") << answer(QJsonValue(), true) << 200 << false << upToDate;
        // The force flag is set here, yet without a target version it has no effect.
        QTest::newRow("empty version") << answer(QString(), true) << 200 << false << upToDate;
        // The body alone would qualify for an offer, so the HTTP status 500 has to be what stops
        // it.
        QTest::newRow("failed check") << answer(QStringLiteral("1.2.0"), true) << 500 << false << upToDate;
        // An archive the downloader would refuse is never offered.
        const QString refused = QStringLiteral("HALVANE 更新包地址不安全或无效，不提示更新: ");
        auto at = [](const QString& address) {
            return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.2.0")},
                               {QStringLiteral("download_url"), address}};
        };
        QTest::newRow("remote plain http") << at(QStringLiteral("http://updates.example.com/h.zip")) << 200 << false
                                           << refused + QStringLiteral("http://updates.example.com/h.zip");
        QTest::newRow("ftp") << at(QStringLiteral("ftp://updates.example.com/h.zip")) << 200 << false
                             << refused + QStringLiteral("ftp://updates.example.com/h.zip");
        // With an empty address nothing follows the refusal text, so the expected line is the bare
        // prefix.
        QTest::newRow("no address") << at(QString()) << 200 << false << refused;
        QTest::newRow("loopback http") << at(QStringLiteral("http://127.0.0.1:9/h.zip")) << 200 << true
                                       << QStringLiteral("目标版本:1.2.0");
    }
    // Each row sends one check and compares three things: the returned URL, the log and the query
    // the service received. An empty optional means no update is offered.
    void decision()
    {
        QFETCH(QJsonObject, data);
        QFETCH(int, status);
        QFETCH(bool, offered);
        QFETCH(QString, logLine);
        answerUpdate(data, status);
        SelfUpdate update;
        const std::optional<QString> url = QCoro::waitFor(update.checkUpdate(QStringLiteral("13800000000")));
        QCOMPARE(url.has_value(), offered);
        if (offered)
            QCOMPARE(*url, data.value(QStringLiteral("download_url")).toString());
        const QString log = m_env->logText();
        // Passes the whole log as the failure message, since a plain QVERIFY would not show which
        // line was written instead.
        QVERIFY2(log.contains(logLine), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("检查当前版本号：1.0.0")));
        QVERIFY(log.contains(QStringLiteral("HALVANE 检查更新结果 >>>：")));
        const QList<StubHttpServer::Request> asked = m_api->requestsTo(updatePath);
        // Holds for the status 500 row as well: a failed check is not repeated.
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().query.contains(QStringLiteral("cur_version=1.0.0")));
        QVERIFY(asked.first().query.contains(QStringLiteral("phone=13800000000")));
        QVERIFY(asked.first().query.contains(QStringLiteral("platform=windows")));
    }

    // Calls the deletion twice, because it also has to cope with an absent file. The two log texts
    // differ, so the second check cannot be satisfied by the line from the first call.
    void deletesALeftoverArchive()
    {
        QVERIFY(writeFile(SelfUpdate::downloadZipPath(), "old"));
        SelfUpdate::deleteDownloadZip();
        QVERIFY(!QFile::exists(SelfUpdate::downloadZipPath()));
        QVERIFY(m_env->logText().contains(QStringLiteral("download.zip 文件已删除: ")));
        SelfUpdate::deleteDownloadZip();
        QVERIFY(m_env->logText().contains(QStringLiteral("download.zip 文件不存在: ")));
    }

    // Takes the configuration through three states in order: absent, malformed and valid. The
    // first relies on the empty folder from init(). Both failures give an empty object and are
    // told apart only by their log lines, which accumulate during the test.
    void readsTheUpdaterConfiguration()
    {
        QVERIFY(SelfUpdate::checkUpdaterVersion().isEmpty());
        QVERIFY(m_env->logText().contains(QStringLiteral("updater/config.json文件不存在: ")));
        QVERIFY(writeFile(SelfUpdate::updaterConfigPath(), "{not json"));
        QVERIFY(SelfUpdate::checkUpdaterVersion().isEmpty());
        QVERIFY(m_env->logText().contains(QStringLiteral("loadJsonDataFromFile err: ")));
        QVERIFY(m_env->logText().contains(QStringLiteral("read file err ")));
        QVERIFY(writeFile(SelfUpdate::updaterConfigPath(), R"({"updater_version":"1.0.0"})"));
        QCOMPARE(SelfUpdate::checkUpdaterVersion().value(QStringLiteral("updater_version")).toString(),
                 QStringLiteral("1.0.0"));
    }

    // The whole path: offered update, resumed download, updater started with
    // its output logged, hand-over signalled.
    void downloadsAndHandsOver()
    {
        if (!installUpdaterStandIn())
            QSKIP("the updater stand-in is not built");
        const QByteArray content = archiveBytes();
        ArchiveServer archive(content);
        // The 1000 bytes stand for an interrupted earlier download; the later check for
        // "bytes=1000-" proves they were kept and continued.
        QVERIFY(writeFile(SelfUpdate::downloadZipPath(), content.left(1000)));
        answerUpdate({{QStringLiteral("version"), QStringLiteral("1.1.0")},
                      {QStringLiteral("download_url"), archive.url()},
                      {QStringLiteral("sha256"), sha256Hex(content)}});
        // The same object has to do both steps: updateKorvi receives just the URL, while the
        // expected sha256 arrives in the answer that checkUpdate read.
        SelfUpdate update;
        QSignalSpy progress(&update, &SelfUpdate::progress);
        QSignalSpy handOver(&update, &SelfUpdate::handOver);
        const std::optional<QString> url = QCoro::waitFor(update.checkUpdate(QString()));
        QVERIFY(url);
        QCOMPARE(QCoro::waitFor(update.updateKorvi(*url)), SelfUpdate::Outcome::HandedOver);
        QCOMPARE(handOver.size(), 1);
        // This signal carries a fraction from 0 to 1, unlike FileDownloader::progress, which
        // reports byte counts.
        QCOMPARE(progress.last().at(0).toDouble(), 1.0);
        QCOMPARE(archive.ranges, QList<QByteArray>{QByteArray("bytes=1000-")});
        QCOMPARE(readFile(SelfUpdate::downloadZipPath()), content);
        // The updater is a separate process that may still be running when updateKorvi returns, so
        // its exit is polled for. The log is copied only afterwards, to include the output checked
        // below.
        QTRY_VERIFY(m_env->logText().contains(QStringLiteral("UPDATER --- 拉起updater exitCode 0")));
        const QString log = m_env->logText();
        QVERIFY(log.contains(QStringLiteral("------------下载完成-------------")));
        QVERIFY(log.contains(QStringLiteral("UPDATER --- 拉起updater，同时自己应该退出")));
        QVERIFY(log.contains(QStringLiteral("UPDATER --- Process stdout, updater: started")));
        // Expects the absolute path of the archive and its size, 300000 bytes, showing that the
        // updater found the finished file.
        QVERIFY(log.contains(QStringLiteral("archive %1 %2 bytes")
                                 .arg(QFileInfo(SelfUpdate::downloadZipPath()).absoluteFilePath())
                                 .arg(content.size())));
    }

    // A download that fails, or brings another archive than the announced
    // one, says which; nothing is started.
    void aFailedDownloadRunsNothing_data()
    {
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("wrong archive") << true << int(SelfUpdate::Outcome::WrongSha256) << "sha256 mismatch";
        QTest::newRow("archive host gone")
            << false << int(SelfUpdate::Outcome::DownloadFailed) << "FileDownloader failed";
    }
    void aFailedDownloadRunsNothing()
    {
        QFETCH(bool, serverUp);
        QFETCH(int, outcome);
        QFETCH(QString, logLine);
        if (!installUpdaterStandIn())
            QSKIP("the updater stand-in is not built");
        ArchiveServer archive(archiveBytes());
        const QString url = serverUp ? archive.url()
                                     : QStringLiteral("http://127.0.0.1:%1/archive/halvane.zip").arg(closedPort());
        // The announced hash belongs to different content, so with the server up the download
        // itself succeeds and only the hash check fails. With the host gone, the flow ends before
        // the hash matters.
        answerUpdate({{QStringLiteral("version"), QStringLiteral("1.1.0")},
                      {QStringLiteral("download_url"), url},
                      {QStringLiteral("sha256"), sha256Hex("another archive")}});
        SelfUpdate update;
        QSignalSpy handOver(&update, &SelfUpdate::handOver);
        const std::optional<QString> offered = QCoro::waitFor(update.checkUpdate(QString()));
        QVERIFY(offered);
        QCOMPARE(QCoro::waitFor(update.updateKorvi(*offered)), SelfUpdate::Outcome(outcome));
        QCOMPARE(handOver.size(), 0);
        const QString log = m_env->logText();
        QVERIFY2(log.contains(logLine), qPrintable(log));
        // The failed-start message in aMissingUpdaterIsLoggedAndKeepsTheClient has this prefix
        // too, so its absence rules out even an attempt to start the updater.
        QVERIFY(!log.contains(QStringLiteral("UPDATER ---")));
    }

    // Relies on init() leaving the folder without an updater. The start must fail and handOver
    // must stay silent, because that signal tells the client to give way to the updater.
    void aMissingUpdaterIsLoggedAndKeepsTheClient()
    {
        SelfUpdate update;
        QSignalSpy handOver(&update, &SelfUpdate::handOver);
        QVERIFY(!QCoro::waitFor(update.openUpdater()));
        QCOMPARE(handOver.size(), 0);
        QVERIFY(m_env->logText().contains(QStringLiteral("UPDATER --- 拉起updater出错！，")));
    }
};
HALVANE_TEST(SelfUpdateTest);

#include "tst_file_downloader.moc"
