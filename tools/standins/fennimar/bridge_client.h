#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

// The streaming client's side of the message server: connects to uiPort on
// loopback (again every second while it cannot), sends a heartbeat every
// second and checks that each comes back, and reports the first frame once.
class BridgeClient : public QObject {
    Q_OBJECT
public:
    // heartbeatLimit < 0 means no limit.
    BridgeClient(quint16 port, int heartbeatLimit, QObject* parent = nullptr);
    ~BridgeClient() override;

    void start();
    int heartbeatsSent() const { return m_sent; }
    int echoesReceived() const { return m_echoed; }

Q_SIGNALS:
    void progress();

private:
    void onConnected();
    void onDisconnected();
    void onReadyRead();
    void sendHeartbeat();
    void sendText(const QByteArray& text);
    void checkEcho(const QByteArray& text);

    quint16 m_port;
    int m_heartbeatLimit;
    QTcpSocket m_socket;
    QTimer m_heartbeatTimer;
    QTimer m_reconnectTimer;
    QByteArray m_inbound;
    QByteArray m_awaitedEcho;
    int m_sent = 0;
    int m_echoed = 0;
    bool m_firstFrameSent = false;
};
