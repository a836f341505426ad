/*
 * Plays the API over loopback HTTP inside the test's own process, with answers and delays scripted
 * per endpoint. Incoming bytes are gathered per connection until a request is whole; its body is
 * then recorded under its path, and the reply is chosen by how many requests that path has had.
 * Replies go out from timers, so the event loop has to run for anything to be served. A client
 * world is configured with the server's URL to reach it.
 */
#pragma once

#include "client_world.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace stub_api {

inline QString apiPath(const QString& endpoint)
{
    return QStringLiteral("/v1/korvi/client/") + endpoint;
}

// An accepted answer carrying `body`.
inline QJsonObject ok(const QJsonObject& body = {})
{
    return QJsonObject{{QStringLiteral("ret"), QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("msg"), QStringLiteral("")}, {QStringLiteral("request_id"), QStringLiteral("stub")}}}, {QStringLiteral("body"), body}};
}

// A refusal of the service with that code.
inline QJsonObject refusal(int code, const QString& msg = QStringLiteral("服务繁忙，请稍后再试"))
{
    return QJsonObject{{QStringLiteral("ret"), QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}, {QStringLiteral("request_id"), QStringLiteral("stub")}}}, {QStringLiteral("body"), QJsonObject{}}};
}

// The API server on loopback, for answers the simulator cannot stage: whole
// answers per endpoint (the last one repeats; unknown endpoints get an empty
// accepted answer), an optional delay per endpoint, and every request body kept.
class StubApiServer : public QObject {
public:
    StubApiServer()
    {
        // One signal may stand for several waiting connections, so the queue is drained each time.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free one, which url() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void answer(const QString& endpoint, QList<QJsonObject> answers)
    {
        m_answers.insert(apiPath(endpoint), std::move(answers));
        // Restarts the script at its first answer. The delay sequence uses the same counter, so it
        // starts over too; recorded requests stay.
        m_served.remove(apiPath(endpoint));
    }
    void delay(const QString& endpoint, int ms) { m_delays.insert(apiPath(endpoint), ms); }
    // A delay per request, in the order they arrive (the last one repeats):
    // later requests may be answered before earlier ones.
    void delays(const QString& endpoint, QList<int> ms) { m_delaySequences.insert(apiPath(endpoint), std::move(ms)); }
    int count(const QString& endpoint) const { return int(m_requests.value(apiPath(endpoint)).size()); }
    QList<QJsonObject> requests(const QString& endpoint) const { return m_requests.value(apiPath(endpoint)); }

private:
    void onData(QTcpSocket* socket)
    {
        // A request may arrive in pieces, so what has come so far is kept for each socket.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // One read may also hold several requests; the loop serves each whole one and leaves a
        // partial rest for the next read.
        for (;;) {
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray head = buffer.left(headerEnd);
            // Stays 0 without a Content-Length header, so such a request ends at its blank line.
            qsizetype length = 0;
            // Splitting at the line feed leaves a carriage return on each line, which trimmed()
            // removes; 15 is the length of "content-length:".
            for (const QByteArray& line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer.size() < headerEnd + 4 + length)
                return;
            // The second word of the request line, as in "POST /path HTTP/1.1". It is used whole
            // as the key, so a query string would make it a different endpoint.
            const QString path = QString::fromLatin1(head.left(head.indexOf("\r\n")).split(' ').value(1));
            // A body that isn't a JSON object is recorded as an empty one, so the count still
            // rises.
            m_requests[path].append(QJsonDocument::fromJson(buffer.mid(headerEnd + 4, length)).object());
            buffer.remove(0, headerEnd + 4 + length);
            reply(socket, path);
        }
    }

    void reply(QTcpSocket* socket, const QString& path)
    {
        const QList<QJsonObject> answers = m_answers.value(path);
        // Takes the old value and then counts up, so the first request sees 0.
        const int served = m_served[path]++;
        // With two answers, requests 0, 1, 2 and 3 get answers 0, 1, 1 and 1.
        const QJsonObject answer = answers.isEmpty() ? ok() : answers.value(std::min<int>(served, int(answers.size()) - 1));
        const QByteArray json = QJsonDocument(answer).toJson(QJsonDocument::Compact);
        const QByteArray response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(json.size()) + "\r\n\r\n" + json;
        // The socket may disconnect and be deleted before the delay is over; the pointer then
        // turns null and the reply is dropped.
        const QPointer<QTcpSocket> target(socket);
        const QList<int> sequence = m_delaySequences.value(path);
        // A sequence takes precedence over the single delay. With {300, 0} the first request waits
        // 300 ms while the second is answered at once, overtaking it if it comes on another
        // connection soon enough.
        const int delayMs = sequence.isEmpty() ? m_delays.value(path, 0)
                                               : sequence.value(std::min<int>(served, int(sequence.size()) - 1));
        // Having the server as context cancels pending replies when it is destroyed.
        QTimer::singleShot(delayMs, this, [target, response] {
            if (target)
                target->write(response);
        });
    }

    QTcpServer m_server;
    QHash<QString, QList<QJsonObject>> m_answers;
    QHash<QString, int> m_served;
    QHash<QString, int> m_delays;
    QHash<QString, QList<int>> m_delaySequences;
    QHash<QString, QList<QJsonObject>> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// One client world pointed at a stub server; `extra` adds or replaces
// configuration keys.
class StubWorld {
public:
    explicit StubWorld(const QString& serverUrl, const QJsonObject& extra = {})
    {
        QJsonObject fields{
            {QStringLiteral("server_url"), serverUrl},
            {QStringLiteral("access_key"), QStringLiteral("stub-access")},
            {QStringLiteral("client_key"), QStringLiteral("CK-stub")},
        };
        // insert() replaces an existing key, so `extra` wins over the defaults above.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            fields.insert(it.key(), it.value());
        client.useSharedConfig(fields);
        client.startLog();
    }

    QString logText() const { return client.logText(); }

    ClientWorld client;
};

} // namespace stub_api

using stub_api::StubApiServer;
using stub_api::StubWorld;
