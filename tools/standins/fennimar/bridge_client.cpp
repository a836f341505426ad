/*
 * Holds a loopback connection open, sends JSON texts that each end in a NUL byte, and compares
 * what comes back with the last heartbeat. After start() the socket's and timers' signals drive
 * everything: connecting sends a heartbeat and starts its timer, while a loss or a failed attempt
 * arms the reconnect timer, which calls start() again. The counters run on across reconnects.
 */
#include "bridge_client.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

void note(const QString& line)
{
    std::fprintf(stderr, "Fennimar: %s\n", qPrintable(line));
    std::fflush(stderr);
}

} // namespace

BridgeClient::BridgeClient(quint16 port, int heartbeatLimit, QObject* parent)
    : QObject(parent)
    , m_port(port)
    , m_heartbeatLimit(heartbeatLimit)
{
    m_heartbeatTimer.setInterval(1000);
    m_reconnectTimer.setInterval(1000);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &BridgeClient::sendHeartbeat);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &BridgeClient::start);
    connect(&m_socket, &QTcpSocket::connected, this, &BridgeClient::onConnected);
    connect(&m_socket, &QTcpSocket::disconnected, this, &BridgeClient::onDisconnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &BridgeClient::onReadyRead);
    // A failed attempt never reaches connected, so no disconnected signal follows and the retry
    // has to be armed here. Starting the single-shot timer twice only restarts it, so one attempt
    // results.
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            m_reconnectTimer.start();
    });
}

BridgeClient::~BridgeClient()
{
    // The socket closes in its own destructor, after the timers are gone; its
    // last "disconnected" must not reach them.
    m_socket.disconnect(this);
}

void BridgeClient::start()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        m_socket.connectToHost(QHostAddress::LocalHost, m_port);
}

void BridgeClient::onConnected()
{
    note(QStringLiteral("connected to 127.0.0.1:%1").arg(m_port));
    // Half a frame or an open echo from the previous connection would otherwise be taken for part
    // of this one.
    m_inbound.clear();
    m_awaitedEcho.clear();
    sendHeartbeat();
    if (!m_firstFrameSent) {
        sendText(QByteArrayLiteral("{\"code\":10002}"));
        m_firstFrameSent = true;
    }
    m_heartbeatTimer.start();
}

void BridgeClient::onDisconnected()
{
    note(QStringLiteral("disconnected"));
    m_heartbeatTimer.stop();
    m_reconnectTimer.start();
}

void BridgeClient::sendHeartbeat()
{
    // The limit covers all connections together, and 0 sends none. After a reconnect the timer
    // runs until its first tick stops it here.
    if (m_heartbeatLimit >= 0 && m_sent >= m_heartbeatLimit) {
        m_heartbeatTimer.stop();
        return;
    }
    if (!m_awaitedEcho.isEmpty())
        note(QStringLiteral("heartbeat %1 was not echoed").arg(m_sent));
    const QJsonObject heartbeat{{QStringLiteral("code"), 10001}, {QStringLiteral("seq"), m_sent + 1}};
    // The exact bytes are kept because checkEcho compares text, not parsed JSON.
    m_awaitedEcho = QJsonDocument(heartbeat).toJson(QJsonDocument::Compact);
    sendText(m_awaitedEcho);
    ++m_sent;
    Q_EMIT progress();
}

void BridgeClient::sendText(const QByteArray& text)
{
    m_socket.write(text + '\0');
}

void BridgeClient::onReadyRead()
{
    m_inbound += m_socket.readAll();
    qsizetype end = m_inbound.indexOf('\0');
    // One read can hold several frames or part of one; an unfinished rest waits in m_inbound for
    // the next read.
    while (end >= 0) {
        checkEcho(m_inbound.left(end));
        m_inbound.remove(0, end + 1);
        end = m_inbound.indexOf('\0');
    }
}

void BridgeClient::checkEcho(const QByteArray& text)
{
    // The awaited echo stays set on a mismatch, so the next heartbeat still reports it as missing.
    if (text != m_awaitedEcho) {
        note(QStringLiteral("unexpected message: ") + QString::fromUtf8(text));
        return;
    }
    m_awaitedEcho.clear();
    ++m_echoed;
    Q_EMIT progress();
}
