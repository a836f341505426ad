/*
 * Runs the simulator as a child process for a test and talks to it over HTTP. Both ways of
 * starting go through launch(), which reads one line of the child's standard output and has
 * parseReadyLine() take the ports from it; the URL builders use those ports, so a successful start
 * must come before a request. Requests that wait for their answer end in finish(), which runs an
 * event loop until the reply is there and turns it into an Http value. send() leaves that step to
 * the caller, so several requests can be open at once.
 */
#include "sim_process.h"

#include "net/cipher/invite_marker.h"
#include "net/cipher/payload_cipher.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUuid>

namespace {

const QByteArray readyPrefix = QByteArrayLiteral("KORVI_SIM_READY ");
// Limit for one reply in finish(), not for a whole sequence such as qrLogin().
constexpr int replyTimeoutMs = 20'000;

} // namespace

SimProcess::~SimProcess()
{
    stop();
}

QString SimProcess::binary()
{
    return qEnvironmentVariable("HALVANE_DIST_DIR") + QStringLiteral("/korvi-sim");
}

bool SimProcess::available()
{
    // The variable is checked first because binary() would otherwise name a file in the root
    // folder.
    return !qEnvironmentVariableIsEmpty("HALVANE_DIST_DIR") && QFileInfo(binary()).isExecutable();
}

QStringList SimProcess::sharedSettings(const QStringList& extraArgs)
{
    QStringList args;
    const QByteArray key = PayloadCipher::key();
    const QString marker = InviteMarker::value();
    // The test matches whole list elements, so a caller's own value must come as the flag and the
    // value in two elements. An empty key or marker adds no flag.
    if (!key.isEmpty() && !extraArgs.contains(QStringLiteral("--cipher-key")))
        args << QStringLiteral("--cipher-key") << QString::fromUtf8(key);
    if (!marker.isEmpty() && !extraArgs.contains(QStringLiteral("--invite-marker")))
        args << QStringLiteral("--invite-marker") << marker;
    return args;
}

bool SimProcess::start(const QStringList& extraArgs)
{
    // With port 0 the real ports are known only from the ready line. A restart() passes 0 again,
    // so URLs built earlier may no longer fit.
    return launch(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet")}
                  + sharedSettings(extraArgs) + extraArgs);
}

bool SimProcess::startOnPorts(quint16 base, const QStringList& extraArgs)
{
    return launch(QStringList{QStringLiteral("--port"), QString::number(base), QStringLiteral("--quiet")}
                  + sharedSettings(extraArgs) + extraArgs);
}

quint16 SimProcess::freePortBase()
{
    // Ports the system does not hand out by itself, tried from a random start.
    constexpr int first = 20'000;
    constexpr int span = 20'000;
    const int start = int(QRandomGenerator::global()->bounded(span));
    for (int i = 0; i < 200; ++i) {
        // Candidates wrap within 20000 to 39999: with start 19990, the second try is 20000 +
        // (19990 + 37) % 20000 = 20027. Steps of 37 keep the four-port ranges of successive tries
        // apart.
        const auto base = quint16(first + (start + i * 37) % span);
        bool free = true;
        for (quint16 port = base; free && port < base + 4; ++port) {
            // The probe is destroyed at the end of each pass, which releases the port so that the
            // simulator can bind it.
            QTcpServer probe;
            free = probe.listen(QHostAddress::LocalHost, port);
        }
        if (free)
            return base;
    }
    return 0;
}

bool SimProcess::restart()
{
    // Refuses while the process runs or before a first launch. launch() receives m_arguments
    // itself here, so its assignment changes nothing.
    return !m_arguments.isEmpty() && m_process.state() == QProcess::NotRunning && launch(m_arguments);
}

bool SimProcess::launch(const QStringList& arguments)
{
    // Kept before the start is tried, so restart() can repeat a launch that failed.
    m_arguments = arguments;
    // Its log goes nowhere: an unread pipe would stall it once full.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(binary(), arguments);
    if (!m_process.waitForStarted(5'000))
        return false;
    QByteArray output;
    const QDeadlineTimer deadline(10'000);
    // The line may arrive in pieces, so output is collected until a newline, the deadline or the
    // end of the process.
    while (!output.contains('\n') && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        // At least 1 ms, in case the deadline passes between the loop's check and this call.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += m_process.readAllStandardOutput();
    }
    // Without a newline indexOf() gives -1 and left() an empty array, so a partial line fails in
    // parseReadyLine().
    m_readyLine = QString::fromUtf8(output.left(output.indexOf('\n'))).trimmed();
    return parseReadyLine();
}

bool SimProcess::parseReadyLine()
{
    const QByteArray line = m_readyLine.toUtf8();
    if (!line.startsWith(readyPrefix))
        return false;
    const QJsonObject ports = QJsonDocument::fromJson(line.mid(readyPrefix.size())).object();
    m_api = quint16(ports.value(QStringLiteral("api")).toInt());
    m_push = quint16(ports.value(QStringLiteral("push")).toInt());
    m_echo = quint16(ports.value(QStringLiteral("echo")).toInt());
    m_reports = quint16(ports.value(QStringLiteral("reports")).toInt());
    // A missing or non-numeric port reads as 0 and fails the launch:
    // {"api":20027,"push":20028,"echo":20029} gives false because reports stays 0.
    return m_api && m_push && m_echo && m_reports;
}

void SimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // kill() does not wait. restart() needs the process to be in the NotRunning state, so its end
    // is awaited here.
    m_process.waitForFinished(5'000);
}

QString SimProcess::apiUrl(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_api).arg(path);
}

QString SimProcess::pushUrl() const
{
    return QStringLiteral("ws://127.0.0.1:%1").arg(m_push);
}

QString SimProcess::reportsUrl(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_reports).arg(path);
}

QString SimProcess::operatorUrl(const QString& path) const
{
    return apiUrl(QStringLiteral("/sim/") + path);
}

// Takes over the reply and schedules its deletion, so the caller must not use the pointer
// afterwards.
SimProcess::Http SimProcess::finish(QNetworkReply* reply)
{
    QSignalSpy done(reply, &QNetworkReply::finished);
    // A reply from send() may have finished before wait() is called; its signal would not come
    // again, and waiting would use up the whole time-out.
    if (!reply->isFinished())
        done.wait(replyTimeoutMs);
    Http http;
    // After a time-out the reply is read as it stands: status is 0 if no status line came, and
    // error may still be NoError.
    http.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    http.body = reply->readAll();
    http.json = QJsonDocument::fromJson(http.body).object();
    http.error = reply->error();
    for (const auto& pair : reply->rawHeaderPairs())
        http.headers.insert(pair.first.toLower(), pair.second);
    reply->deleteLater();
    return http;
}

SimProcess::Http SimProcess::post(const QString& url, const QByteArray& body,
                                  const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Set after the default, so a Content-Type given by the caller replaces it.
    for (const auto& header : headers)
        request.setRawHeader(header.first, header.second);
    return finish(m_network.post(request, body));
}

SimProcess::Http SimProcess::get(const QString& url, const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QNetworkRequest request{QUrl(url)};
    for (const auto& header : headers)
        request.setRawHeader(header.first, header.second);
    return finish(m_network.get(request));
}

SimProcess::Http SimProcess::head(const QString& url)
{
    return finish(m_network.head(QNetworkRequest{QUrl(url)}));
}

QList<QPair<QByteArray, QByteArray>> SimProcess::clientHeaders(const QString& token, qint64 uid,
                                                               const QString& machineId)
{
    return {{QByteArrayLiteral("Authorization"), token.toUtf8()},
            {QByteArrayLiteral("Version"), QByteArrayLiteral("1.0.0")},
            {QByteArrayLiteral("Machineid"), machineId.toUtf8()},
            {QByteArrayLiteral("Accesskey"), QByteArrayLiteral("halvane-dev-access")},
            {QByteArrayLiteral("Uid"), QByteArray::number(uid)},
            {QByteArrayLiteral("Platform"), QByteArrayLiteral("window")}};
}

QJsonObject SimProcess::call(const QString& endpoint, QJsonObject body, const QString& token, qint64 uid,
                             const QString& machineId, bool addUid)
{
    // Replaces a uid already in the body. Without addUid the Uid header is still sent, so the two
    // can be tested apart.
    if (addUid)
        body.insert(QStringLiteral("uid"), uid);
    return post(apiUrl(QStringLiteral("/v1/korvi/client/") + endpoint),
                QJsonDocument(body).toJson(QJsonDocument::Compact), clientHeaders(token, uid, machineId))
        .json;
}

QNetworkReply* SimProcess::send(const QString& endpoint, QJsonObject body, const QString& token, qint64 uid,
                                const QString& machineId)
{
    body.insert(QStringLiteral("uid"), uid);
    QNetworkRequest request{QUrl(apiUrl(QStringLiteral("/v1/korvi/client/") + endpoint))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto& header : clientHeaders(token, uid, machineId))
        request.setRawHeader(header.first, header.second);
    return m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QJsonObject SimProcess::admin(const QString& path, const QJsonObject& body)
{
    return post(operatorUrl(path), QJsonDocument(body).toJson(QJsonDocument::Compact)).json;
}

QJsonObject SimProcess::adminGet(const QString& path)
{
    return get(operatorUrl(path)).json;
}

QJsonObject SimProcess::adminDelete(const QString& path)
{
    return finish(m_network.deleteResource(QNetworkRequest(QUrl(operatorUrl(path))))).json;
}

QString SimProcess::qrLogin(qint64 uid, const QString& machineId)
{
    // A fresh uuid ties the three steps together and keeps repeated logins apart, as the flow id
    // is fixed.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString flowId = QStringLiteral("KORVI_TESTFLOW0001");
    const QJsonObject qrBody{{QStringLiteral("flow_id"), flowId},
                             {QStringLiteral("uuid"), uuid},
                             {QStringLiteral("access_key"), QStringLiteral("halvane-dev-access")},
                             {QStringLiteral("setup_channel"), QString()}};
    call(QStringLiteral("getwxqrcode"), qrBody, QString(), 0, machineId);
    // The scan must come between the two client calls: it links the uuid of the requested code to
    // the user, and the check then asks for the result.
    admin(QStringLiteral("scan"), {{QStringLiteral("uuid"), uuid}, {QStringLiteral("uid"), uid}});
    const QJsonObject checkBody{{QStringLiteral("flow_id"), flowId}, {QStringLiteral("uuid"), uuid}};
    const QJsonObject answer = call(QStringLiteral("checkwxqrcodeinfo"), checkBody, QString(), 0, machineId);
    // Missing parts read as empty objects, so a failed login returns an empty string.
    return answer.value(QStringLiteral("body")).toObject().value(QStringLiteral("token")).toString();
}

int SimProcess::code(const QJsonObject& answer)
{
    // The default of -1 keeps an answer without a code from looking like code 0.
    return answer.value(QStringLiteral("ret")).toObject().value(QStringLiteral("code")).toInt(-1);
}
