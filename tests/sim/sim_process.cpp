/*
 * Runs the simulator as a child process and wraps its HTTP interface in blocking calls for tests.
 * start() must succeed first, because it learns the ports from the line the simulator prints, and
 * the URLs are built from them. The request helpers all end in finish(), which waits for the reply
 * and turns it into a plain value; call(), admin() and adminGet() keep only its JSON. qrLogin()
 * combines these into a full login.
 */
#include "sim_process.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

SimProcess::~SimProcess()
{
    stop();
}

// Returns true only when the ready line was understood and all four ports are nonzero. After a
// failure past the launch the child may still be running; stop() or the destructor ends it.
bool SimProcess::start(const QStringList &extraArgs)
{
    const QString program = qEnvironmentVariable("HALVANE_DIST_DIR") + QStringLiteral("/korvi-sim");
    m_process.setProgram(program);
    // Port 0 lets the system choose free ports, so several simulators can run side by side. The
    // ready line is then the only source of the real numbers.
    m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet")} + extraArgs);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    QByteArray out;
    // The line may arrive in pieces, so reading goes on until a newline. The 5 seconds apply to
    // each wait, not to the whole loop; a timeout or an early exit of the child leaves the text
    // incomplete and the match below fails.
    while (!out.contains('\n') && m_process.waitForReadyRead(5000))
        out += m_process.readAllStandardOutput();
    m_readyLine = QString::fromUtf8(out).trimmed();
    static const QRegularExpression re(QStringLiteral("^KORVI_SIM_READY (\\{.*\\})$"));
    const auto m = re.match(m_readyLine);
    if (!m.hasMatch())
        return false;
    const QJsonObject ports = QJsonDocument::fromJson(m.captured(1).toUtf8()).object();
    // A missing or non-numeric entry becomes 0, which the final check treats as failure.
    m_api = quint16(ports.value(QStringLiteral("api")).toInt());
    m_push = quint16(ports.value(QStringLiteral("push")).toInt());
    m_echo = quint16(ports.value(QStringLiteral("echo")).toInt());
    m_reports = quint16(ports.value(QStringLiteral("reports")).toInt());
    return m_api && m_push && m_echo && m_reports;
}

void SimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString SimProcess::apiUrl(const QString &path) const
{
    // The path goes in last, so a percent sequence in it is not mistaken for a placeholder.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_api).arg(path);
}

// Blocks for up to 20 seconds in a nested event loop, so other events are handled meanwhile.
// Without an HTTP answer the status is 0, and a body that is not a JSON object gives an empty
// json. Header names are stored in lower case, so look them up that way.
SimProcess::Http SimProcess::finish(QNetworkReply *reply)
{
    QSignalSpy done(reply, &QNetworkReply::finished);
    // A reply that is already finished will not signal again, and waiting for it would use up the
    // full timeout.
    if (!reply->isFinished())
        done.wait(20000);
    Http h;
    h.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    h.body = reply->readAll();
    h.json = QJsonDocument::fromJson(h.body).object();
    h.error = reply->error();
    for (const auto &pair : reply->rawHeaderPairs())
        h.headers.insert(pair.first.toLower(), pair.second);
    reply->deleteLater();
    return h;
}

SimProcess::Http SimProcess::post(const QString &url, const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Applied after the content type, so a caller can replace it with a header of its own.
    for (const auto &h : headers)
        req.setRawHeader(h.first, h.second);
    return finish(m_net.post(req, body));
}

SimProcess::Http SimProcess::get(const QString &url, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest req{QUrl(url)};
    for (const auto &h : headers)
        req.setRawHeader(h.first, h.second);
    return finish(m_net.get(req));
}

SimProcess::Http SimProcess::head(const QString &url)
{
    return finish(m_net.head(QNetworkRequest{QUrl(url)}));
}

QJsonObject SimProcess::call(const QString &endpoint, QJsonObject body, const QString &token, qint64 uid,
                             const QString &machineId, bool addUid)
{
    // Overwrites a uid already in the body. With addUid false the body goes out unchanged, but the
    // Uid header is still sent.
    if (addUid)
        body.insert(QStringLiteral("uid"), uid);
    const QList<QPair<QByteArray, QByteArray>> headers{
        {"Authorization", token.toUtf8()}, {"Version", "1.0.0"}, {"Machineid", machineId.toUtf8()},
        {"Accesskey", "halvane-dev-access"}, {"Uid", QByteArray::number(uid)}, {"Platform", "window"}};
    return post(apiUrl(QStringLiteral("/v1/korvi/client/") + endpoint), QJsonDocument(body).toJson(QJsonDocument::Compact),
                headers).json;
}

QJsonObject SimProcess::admin(const QString &path, const QJsonObject &body)
{
    return post(apiUrl(QStringLiteral("/sim/") + path), QJsonDocument(body).toJson()).json;
}

// The path may carry a query, as in "sms?phone=...", since the whole text is parsed as a URL.
QJsonObject SimProcess::adminGet(const QString &path)
{
    return get(apiUrl(QStringLiteral("/sim/") + path)).json;
}

// The fresh uuid ties the three steps together: request the code, scan it as uid, ask for the
// result. The client calls go out with no token and uid 0, as nobody is logged in yet. A login
// that fails gives an empty string.
QString SimProcess::qrLogin(qint64 uid, const QString &machineId)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QJsonObject qrBody{{QStringLiteral("flow_id"), QStringLiteral("KORVI_TESTFLOW0001")}, {QStringLiteral("uuid"), uuid},
                             {QStringLiteral("access_key"), QStringLiteral("halvane-dev-access")},
                             {QStringLiteral("setup_channel"), QString()}};
    call(QStringLiteral("getwxqrcode"), qrBody, QString(), 0, machineId);
    admin(QStringLiteral("scan"), {{QStringLiteral("uuid"), uuid}, {QStringLiteral("uid"), uid}});
    const QJsonObject answer = call(QStringLiteral("checkwxqrcodeinfo"),
                                    {{QStringLiteral("flow_id"), QStringLiteral("KORVI_TESTFLOW0001")}, {QStringLiteral("uuid"), uuid}},
                                    QString(), 0, machineId);
    return answer.value(QStringLiteral("body")).toObject().value(QStringLiteral("token")).toString();
}

int SimProcess::code(const QJsonObject &answer)
{
    // The default of -1 keeps an answer without a code, such as the empty object after a failed
    // request, distinct from code 0.
    return answer.value(QStringLiteral("ret")).toObject().value(QStringLiteral("code")).toInt(-1);
}
