#include "sim_process.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>

SimServerProcess::~SimServerProcess()
{
    stop();
}

QString SimServerProcess::binary()
{
    return qEnvironmentVariable("HALVANE_DIST_DIR") + QStringLiteral("/korvi-sim");
}

bool SimServerProcess::available()
{
    return !qEnvironmentVariableIsEmpty("HALVANE_DIST_DIR") && QFileInfo(binary()).isExecutable();
}

bool SimServerProcess::start(const QStringList& extraArgs)
{
    // Its log goes nowhere: an unread pipe would stall it once full.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(binary(), QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet")} + extraArgs);
    if (!m_process.waitForStarted(5'000))
        return false;
    QByteArray output;
    const QDeadlineTimer deadline(10'000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += m_process.readAllStandardOutput();
        const qsizetype end = output.indexOf('\n');
        if (end >= 0)
            return parseReadyLine(output.left(end));
    }
    return false;
}

bool SimServerProcess::parseReadyLine(const QByteArray& line)
{
    const QByteArray prefix = "KORVI_SIM_READY ";
    if (!line.startsWith(prefix))
        return false;
    const QJsonObject ports = QJsonDocument::fromJson(line.mid(prefix.size())).object();
    m_api = quint16(ports.value(QStringLiteral("api")).toInt());
    m_push = quint16(ports.value(QStringLiteral("push")).toInt());
    m_echo = quint16(ports.value(QStringLiteral("echo")).toInt());
    m_reports = quint16(ports.value(QStringLiteral("reports")).toInt());
    return m_api && m_push && m_echo && m_reports;
}

void SimServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5'000);
}

QString SimServerProcess::apiUrl(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_api).arg(path);
}

QString SimServerProcess::pushUrl() const
{
    return QStringLiteral("ws://127.0.0.1:%1").arg(m_push);
}

QString SimServerProcess::reportsUrl(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_reports).arg(path);
}

QJsonObject SimServerProcess::finish(QNetworkReply* reply)
{
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(10'000);
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object();
}

QJsonObject SimServerProcess::adminGet(const QString& path)
{
    return finish(m_network.get(QNetworkRequest(QUrl(apiUrl(path)))));
}

QJsonObject SimServerProcess::adminPost(const QString& path, const QJsonObject& body)
{
    QNetworkRequest request(QUrl(apiUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return finish(m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

QJsonObject SimServerProcess::adminDelete(const QString& path)
{
    return finish(m_network.deleteResource(QNetworkRequest(QUrl(apiUrl(path)))));
}
