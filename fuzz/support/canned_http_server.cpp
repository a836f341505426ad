/*
 * Buffers what each connection sends until a whole request is there, then writes the stored status
 * and body, whatever the method or path. Accepting, reading and answering all run from socket
 * signals, so the thread's event loop has to turn before a client gets its answer.
 */
#include "canned_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <cstdlib>

namespace {

// The declared body length of a request head; 0 when it names none.
qsizetype contentLength(const QByteArray& head)
{
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            return line.mid(colon + 1).trimmed().toLongLong();
    }
    return 0;
}

} // namespace

CannedHttpServer::CannedHttpServer(QObject* parent)
    : QObject(parent)
{
    // Port 0 lets the system pick a free port, so processes running side by side do not collide;
    // url() reads the choice back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        std::abort();
    connect(&m_server, &QTcpServer::newConnection, this, &CannedHttpServer::onConnection);
}

QString CannedHttpServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void CannedHttpServer::setAnswer(int status, const QByteArray& body)
{
    m_status = status;
    m_body = body;
}

void CannedHttpServer::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // No delayed small writes: a round trip would otherwise wait for the peer's acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The map is keyed by address: a later socket at the same address would otherwise
            // start with this one's leftover bytes.
            m_received.remove(socket);
            socket->deleteLater();
        });
    }
}

void CannedHttpServer::onReadable(QTcpSocket* socket)
{
    QByteArray& buffer = m_received[socket];
    buffer += socket->readAll();
    answerWholeRequests(socket, buffer);
}

void CannedHttpServer::answerWholeRequests(QTcpSocket* socket, QByteArray& buffer)
{
    // One read may bring part of a request or several at once, so this goes on until no whole one
    // is left.
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // With the head ending at 60 and a declared length of 5, the request is 60 + 4 + 5 = 69
        // bytes; at 64 it waits for more.
        const qsizetype whole = headEnd + 4 + contentLength(buffer.left(headEnd));
        if (buffer.size() < whole)
            return;
        buffer.remove(0, whole);
        socket->write(response());
    }
}

QByteArray CannedHttpServer::response() const
{
    // The connection stays open, so the client finds the end of the body by Content-Length alone.
    return "HTTP/1.1 " + QByteArray::number(m_status) + " Canned\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(m_body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + m_body;
}
