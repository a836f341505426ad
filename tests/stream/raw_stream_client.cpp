/*
 * Exchanges NUL-terminated texts over TCP. connectTo() comes first, as it wires the socket to
 * readTexts(), which collects chunks and moves complete texts to received.
 */
#include "raw_stream_client.h"

#include <QHostAddress>
#include <QTestEventLoop>

bool RawStreamClient::connectTo(quint16 port)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &RawStreamClient::readTexts, Qt::UniqueConnection);
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    return m_socket.waitForConnected(3000);
}

void RawStreamClient::send(const QByteArray& text)
{
    m_socket.write(text + '\0');
    m_socket.flush();
}

void RawStreamClient::close()
{
    m_socket.disconnectFromHost();
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.waitForDisconnected(3000);
}

bool RawStreamClient::waitForTexts(int count, int timeoutMs)
{
    if (received.size() >= count)
        return true;
    QTestEventLoop loop;
    // Connected after readTexts(), so it runs after it and counts the new texts.
    connect(&m_socket, &QTcpSocket::readyRead, &loop, [&] {
        if (received.size() >= count)
            loop.exitLoop();
    });
    loop.enterLoopMSecs(timeoutMs);
    return received.size() >= count;
}

void RawStreamClient::readTexts()
{
    // A read may end inside a text: "ab\0c" yields "ab" and keeps "c" for the next one.
    m_buffer += m_socket.readAll();
    qsizetype end = m_buffer.indexOf('\0');
    while (end >= 0) {
        received << m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        end = m_buffer.indexOf('\0');
    }
}
