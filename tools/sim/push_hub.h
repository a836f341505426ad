#pragma once

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>

class QWebSocket;
class QWebSocketServer;
struct SimContext;

// The push channel: one WebSocket per logged-in client at
// /v1/korvi/clientws/ws?uid=..&machineid=..&accessKey=..; the user must hold
// a live login from that machine. Pushes are {"header":{"cmdid":100001},
// "message":"{\"type\":N}"}.
class PushHub : public QObject {
    Q_OBJECT
public:
    static constexpr int kShutdown = 1;
    static constexpr int kKick = 2;

    explicit PushHub(SimContext &ctx, QObject *parent = nullptr);
    ~PushHub() override;

    quint16 listen(quint16 port);
    // Sends one event to the user's connections (all, or only those of one
    // machine); returns how many got it.
    int push(qint64 uid, int type, const QString &machineId = QString());
    int pushExcept(qint64 uid, int type, const QString &keepMachineId);
    int dropAll();
    QJsonArray connections() const;
    bool connected(qint64 uid) const;

private:
    struct Peer {
        QPointer<QWebSocket> socket;
        qint64 uid = 0;
        QString machineId;
    };
    void accept();
    QString refusal(qint64 uid, const QString &machineId, const QString &accessKey, const QString &path) const;
    void send(const Peer &peer, int type);

    SimContext &m_ctx;
    QWebSocketServer *m_server;
    QList<Peer> m_peers;
};
