#pragma once

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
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
    static constexpr int kMessage = 100001; // header.cmdid of an event

    explicit PushHub(SimContext& ctx, QObject* parent = nullptr);
    ~PushHub() override;

    quint16 listen(quint16 port);
    // The push server goes down: every connection is dropped and new ones
    // are refused for `ms`, then it listens again on the same port.
    void refuseFor(int ms);
    // Listens again now, if refusing.
    void liftRefusal();
    // Sends one event to the user's connections (all, or only those of one
    // machine); returns how many got it.
    int push(qint64 uid, int type, const QString& machineId = QString());
    int pushExcept(qint64 uid, int type, const QString& keepMachineId);
    // Sends one text frame as it is (any envelope, or no JSON at all) to
    // every connection of the user; returns how many got it.
    int pushText(qint64 uid, const QString& frame);
    // {"header":{"cmdid":cmdid},"message":message}
    static QString envelope(int cmdid, const QString& message);
    static QString eventText(int type);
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
    QString refusal(qint64 uid, const QString& machineId, const QString& accessKey, const QString& path) const;
    int sendWhere(qint64 uid, const QString& frame, const std::function<bool(const Peer&)>& wanted);

    SimContext& m_ctx;
    QWebSocketServer* m_server;
    QList<Peer> m_peers;
    quint16 m_port = 0;
    QTimer* m_refusal;
};
