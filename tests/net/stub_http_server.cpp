/*
 * Serves staged HTTP answers on a loopback port from the Qt event loop, so nothing is answered
 * while that loop is blocked. Incoming bytes gather in a buffer per socket until parse finds a
 * whole request, which is recorded, answered by its path and then announced through received().
 * Replies keep the connection open, so one socket can carry several requests.
 */
#include "stub_http_server.h"

#include <QTcpSocket>
#include <QUrl>

StubHttpServer::StubHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &StubHttpServer::onConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

StubHttpServer::~StubHttpServer()
{
    // Sockets die before the buffers they write into.
    const QList<QTcpSocket*> sockets = m_server.findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets) {
        // Deleting a connected socket can emit disconnected(). Cutting the link first keeps the
        // handler from changing m_buffers and calling deleteLater() on a socket that is already
        // being destroyed.
        socket->disconnect(this);
        delete socket;
    }
}

QString StubHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void StubHttpServer::answerJson(const QString& path, const QByteArray& json, int status)
{
    answer(path, Reply{status, json, false});
}

QList<StubHttpServer::Request> StubHttpServer::requestsTo(const QString& path) const
{
    QList<Request> out;
    for (const Request& r : m_requests) {
        if (r.path == path)
            out << r;
    }
    return out;
}

void StubHttpServer::onConnection()
{
    // One newConnection signal can stand for several waiting sockets, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// Returns false and leaves consumed alone until the headers and the full body are there, so onData
// can try again when more bytes come. With 50 bytes before the blank line and a Content-Length of
// 10, it waits for 50 + 4 + 10 = 64 bytes. Without that header the body counts as empty.
bool StubHttpServer::parse(const QByteArray& data, Request& request, qsizetype& consumed)
{
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    const QUrl target(QString::fromUtf8(requestLine.value(1)));
    request.path = target.path();
    request.query = target.query(QUrl::FullyEncoded);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (data.size() < headerEnd + 4 + length)
        return false;
    request.body = data.mid(headerEnd + 4, length);
    consumed = headerEnd + 4 + length;
    return true;
}

void StubHttpServer::onData(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    Request request;
    qsizetype consumed = 0;
    while (parse(buffer, request, consumed)) {
        // Removes just this request's bytes, as what follows may be the start of the next one.
        buffer.remove(0, consumed);
        m_requests << request;
        respond(socket, request);
        Q_EMIT received();
        // Without a fresh object, headers of this request would still be in the hash when the next
        // one is parsed.
        request = Request{};
    }
}

void StubHttpServer::respond(QTcpSocket* socket, const Request& request)
{
    // A path with no staged reply gets m_default. A silent reply leaves the socket open, so the
    // client waits until its own time-out.
    const Reply reply = m_replies.value(request.path, m_default);
    if (reply.silent)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Stub\r\n";
    out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += reply.body;
    socket->write(out);
}
