#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpSocket>

// Writes one HTTP/1.1 answer on the connection that asked. A value type: it
// can be kept and used later (delayed answers); if the peer went away in the
// meantime, writing does nothing.
class HttpReply {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit HttpReply(QTcpSocket* socket = nullptr);

    bool alive() const;
    QTcpSocket* socket() const { return m_socket; }

    void send(int status, const QByteArray& contentType, const QByteArray& body, const Headers& extra = {}) const;
    void sendJson(const QJsonObject& object, int status = 200) const;
    void sendText(int status, const QString& text) const;
    // Only the status line and headers; the caller writes the body itself.
    void sendHead(int status, const QByteArray& contentType, qint64 contentLength, const Headers& extra = {}) const;
    void abort() const;
    // Headers that promise the whole body, half of it, then the connection
    // closes: an answer cut mid-way.
    void sendCut(int status, const QByteArray& contentType, const QByteArray& body) const;

    static QByteArray reason(int status);

private:
    QPointer<QTcpSocket> m_socket;
};
