/*
 * Builds HTTP/1.1 answers as raw bytes and writes them straight to the socket. JSON and text
 * answers go through send, which writes the head with sendHead and then the body; sendCut uses the
 * same head but stops halfway through the body. Copies of a reply share one connection, so the
 * writing methods check alive first.
 */
#include "http_reply.h"

#include <QJsonDocument>

HttpReply::HttpReply(QTcpSocket* socket)
    : m_socket(socket)
{
}

bool HttpReply::alive() const
{
    // The guarded pointer turns null when the socket is destroyed; the state check covers a socket
    // that still exists but is closed or closing.
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

QByteArray HttpReply::reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

void HttpReply::sendHead(int status, const QByteArray& contentType, qint64 contentLength, const Headers& extra) const
{
    if (!alive())
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    head += "Cache-Control: no-store\r\n";
    // Extra headers are appended, not merged: passing another Cache-Control would send that header
    // twice.
    for (const auto& h : extra)
        head += h.first + ": " + h.second + "\r\n";
    head += "\r\n";
    m_socket->write(head);
}

void HttpReply::send(int status, const QByteArray& contentType, const QByteArray& body, const Headers& extra) const
{
    if (!alive())
        return;
    sendHead(status, contentType, body.size(), extra);
    m_socket->write(body);
}

void HttpReply::sendJson(const QJsonObject& object, int status) const
{
    send(status, "application/json; charset=utf-8", QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void HttpReply::sendText(int status, const QString& text) const
{
    send(status, "text/plain; charset=utf-8", text.toUtf8());
}

void HttpReply::abort() const
{
    // No alive check here, so a connection that is already closing is also dropped, along with its
    // unsent data.
    if (m_socket)
        m_socket->abort();
}

void HttpReply::sendCut(int status, const QByteArray& contentType, const QByteArray& body) const
{
    if (!alive())
        return;
    sendHead(status, contentType, body.size());
    // The division rounds down: a body of 5 bytes is announced as 5 and sends 2.
    m_socket->write(body.left(body.size() / 2));
    // Written first, then closed: the peer sees the half and then the end.
    m_socket->disconnectFromHost();
}
