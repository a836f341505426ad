#pragma once

#include "core/config/client_config.h"
#include "core/log/local_logger.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "core/state/preference_store.h"

#include <QCoroTask>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace stub_api {

inline QString apiPath(const QString& endpoint)
{
    return QStringLiteral("/v1/korvi/client/") + endpoint;
}

// An accepted answer carrying `body`.
inline QJsonObject ok(const QJsonObject& body = {})
{
    return QJsonObject{{u"ret"_s, QJsonObject{{u"code"_s, 0}, {u"msg"_s, u""_s}, {u"request_id"_s, u"stub"_s}}}, {u"body"_s, body}};
}

// A refusal of the service with that code.
inline QJsonObject refusal(int code, const QString& msg = QStringLiteral("服务繁忙，请稍后再试"))
{
    return QJsonObject{{u"ret"_s, QJsonObject{{u"code"_s, code}, {u"msg"_s, msg}, {u"request_id"_s, u"stub"_s}}}, {u"body"_s, QJsonObject{}}};
}

// The API server on loopback, for answers the simulator cannot stage: whole
// answers per endpoint (the last one repeats; unknown endpoints get an empty
// accepted answer), an optional delay per endpoint, and every request body kept.
class StubApiServer : public QObject {
public:
    StubApiServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void answer(const QString& endpoint, QList<QJsonObject> answers)
    {
        m_answers.insert(apiPath(endpoint), std::move(answers));
        m_served.remove(apiPath(endpoint));
    }
    void delay(const QString& endpoint, int ms) { m_delays.insert(apiPath(endpoint), ms); }
    int count(const QString& endpoint) const { return int(m_requests.value(apiPath(endpoint)).size()); }
    QList<QJsonObject> requests(const QString& endpoint) const { return m_requests.value(apiPath(endpoint)); }

private:
    void onData(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray head = buffer.left(headerEnd);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer.size() < headerEnd + 4 + length)
                return;
            const QString path = QString::fromLatin1(head.left(head.indexOf("\r\n")).split(' ').value(1));
            m_requests[path].append(QJsonDocument::fromJson(buffer.mid(headerEnd + 4, length)).object());
            buffer.remove(0, headerEnd + 4 + length);
            reply(socket, path);
        }
    }

    void reply(QTcpSocket* socket, const QString& path)
    {
        const QList<QJsonObject> answers = m_answers.value(path);
        const int served = m_served[path]++;
        const QJsonObject answer = answers.isEmpty() ? ok() : answers.value(std::min<int>(served, int(answers.size()) - 1));
        const QByteArray json = QJsonDocument(answer).toJson(QJsonDocument::Compact);
        const QByteArray response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(json.size()) + "\r\n\r\n" + json;
        const QPointer<QTcpSocket> target(socket);
        QTimer::singleShot(m_delays.value(path, 0), this, [target, response] {
            if (target)
                target->write(response);
        });
    }

    QTcpServer m_server;
    QHash<QString, QList<QJsonObject>> m_answers;
    QHash<QString, int> m_served;
    QHash<QString, int> m_delays;
    QHash<QString, QList<QJsonObject>> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// The process-wide configuration, preference store, log and shared state of
// one client pointed at a stub server; `extra` adds or replaces configuration keys.
class StubWorld {
public:
    explicit StubWorld(const QString& serverUrl, const QJsonObject& extra = {})
    {
        QJsonObject file{
            {u"server_url"_s, serverUrl},
            {u"access_key"_s, u"stub-access"_s},
            {u"client_key"_s, u"CK-stub"_s},
            {u"net_type"_s, 1},
            {u"bit_rate"_s, QJsonArray{QJsonObject{{u"name"_s, u"流畅"_s}, {u"value"_s, u"2500000-1"_s}},
                                    QJsonObject{{u"name"_s, u"高清"_s}, {u"value"_s, u"4500000-2"_s}}}},
            // A closed port: the push channel never connects.
            {u"ws_url"_s, u"ws://127.0.0.1:1"_s},
            {u"show_shop"_s, u"1"_s},
            {u"show_checkin"_s, u"1"_s},
            {u"report_url"_s, u""_s},
            {u"report_name"_s, u"ev_name"_s},
            {u"report_flow_url"_s, u""_s},
            {u"reportflow_name"_s, u"flowname"_s},
            {u"updater_version"_s, u"1.0.0"_s},
        };
        for (auto it = extra.begin(); it != extra.end(); ++it)
            file.insert(it.key(), it.value());
        const QString path = dir.filePath(QStringLiteral("config.json"));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(QJsonDocument(file).toJson());
        out.close();
        ClientConfig::resetShared(path, [](QStringList) -> QCoro::Task<RegCommandResult> {
            co_return RegCommandResult{1, QString()};
        });
        PreferenceStore::instance().useLocation(dir.filePath(QStringLiteral("prefs.ini")),
                                                QStringLiteral("halvane-stub-test-") + QUuid::createUuid().toString(QUuid::Id128));
        PreferenceStore::instance().open();
        LocalLogger::initAt(dir.filePath(QStringLiteral("logs")), QDateTime::currentDateTime());
        GlobalNotify& shared = GlobalNotify::instance();
        shared.setLoginState(LOGIN_STATE::NOT_LOGIN);
        shared.setLoginType(LOGIN_TYPE::QRCODE);
        shared.setWxQrcode(QString());
        shared.setAutoLogin(false);
        shared.setExchangeCodeDialogShow(false);
        shared.setQueueDialogShow(false);
        shared.setFlowDialogShow(false);
    }

    QString logText() const
    {
        QFile file(LocalLogger::currentFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
};

} // namespace stub_api

using stub_api::StubApiServer;
using stub_api::StubWorld;
