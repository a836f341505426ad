#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

// A loopback HTTP server that answers one request with a long body, written
// only as fast as the client takes it, so what it has sent shows how far the
// client read. The body's length is announced or left to the connection's
// end; `stallAfter` stops the body there and holds the connection open.
class DripServer {
public:
    struct Body {
        qint64 total = 0;
        bool announced = true;
        qint64 stallAfter = -1;
    };

    explicit DripServer(Body body)
        : m_body(body)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/drip.png").arg(m_server.serverPort()); }
    // Bytes handed to the connection so far (the short head included).
    qint64 sent() const { return m_sent; }
    qint64 total() const { return m_body.total; }
    // The client has closed the connection (or it broke).
    bool closed() const { return m_closed; }

private:
    static constexpr qint64 chunk = 64 * 1024;

    void serve(QTcpSocket* socket)
    {
        socket->setParent(&m_server);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_request += socket->readAll();
            if (!m_answered && m_request.contains("\r\n\r\n")) {
                m_answered = true;
                QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
                if (m_body.announced)
                    head += "Content-Length: " + QByteArray::number(m_body.total) + "\r\n";
                socket->write(head + "\r\n");
                pump(socket);
            }
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 written) {
            m_sent += written;
            pump(socket);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { m_closed = true; });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this] { m_closed = true; });
    }

    // Keeps a little queued for the client, no more, up to where the body ends or stalls.
    void pump(QTcpSocket* socket)
    {
        const qint64 end = m_body.stallAfter >= 0 ? m_body.stallAfter : m_body.total;
        while (m_queued < end && socket->bytesToWrite() < 4 * chunk
               && socket->state() == QAbstractSocket::ConnectedState) {
            const qint64 size = std::min(chunk, end - m_queued);
            socket->write(QByteArray(size, '\0'));
            m_queued += size;
        }
    }

    Body m_body;
    QByteArray m_request;
    bool m_answered = false;
    qint64 m_queued = 0;
    qint64 m_sent = 0;
    bool m_closed = false;
    // Last, so its connections go before the fields they write.
    QTcpServer m_server;
};
