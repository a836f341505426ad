#pragma once

#include <QAbstractSocket>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class ClientConfig;
class QTimer;
class QWebSocket;

// The one push connection of the process (behind the static WebSocket facade).
// Every frame is published on the event bus as "WsMsg". A connection that was
// open and ends while a user id is stored is re-opened by a periodic timer
// until one becomes ready; a connection we close ourselves never triggers that.
class PushChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultPingIntervalMs = 5'000;
    static constexpr int defaultReconnectIntervalMs = 10'000;

    static PushChannel& shared();
    explicit PushChannel(QObject* parent = nullptr);

    QCoro::Task<void> init(qint64 uid);
    void connect();
    void send();
    void close();
    void clear();
    void reconnect(qint64 uid);
    void cancelReconnect();

    bool isConnectOk() const { return m_isConnectOk; }
    QString uri() const { return m_uri; }
    bool reconnectPending() const;

    // nullptr = the process-wide configuration.
    void useConfig(ClientConfig* config);
    void setIntervals(int pingMs, int reconnectMs);

    static QString connectionAddress(const QString& wsUrl, qint64 uid, const QString& machineId,
                                     const QString& accessKey);

private:
    void onReady();
    void onFrame(const QString& frame);
    void onStreamError(QAbstractSocket::SocketError error);
    void onOpenFailed(QAbstractSocket::SocketError error);
    void onDone();
    void pingTick();
    void dropChannel();

    ClientConfig* m_config = nullptr;
    QPointer<QWebSocket> m_channel;
    QString m_uri;
    bool m_isConnectOk = false;
    bool m_awaitingPong = false;
    // The current outage's "connect err" was event-reported already.
    bool m_connectErrReported = false;
    QTimer* m_pingTimer;
    QTimer* m_reconnectTimer;
    qint64 m_reconnectUid = 0;
};
