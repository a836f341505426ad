/*
 * Runs a WebSocket server on the loopback address and keeps a list of admitted connections, each
 * with the user and machine named in its request. A connection is admitted only while that user
 * has a live login on that machine, so the login has to come first. The push methods all end in
 * sendWhere, which picks the receivers from the list. refuseFor closes the listener and drops the
 * peers; liftRefusal opens it again on the remembered port.
 */
#include "push_hub.h"

#include "sim_context.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

PushHub::PushHub(SimContext& ctx, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_server(new QWebSocketServer(QStringLiteral("korvi-push"), QWebSocketServer::NonSecureMode, this))
    , m_refusal(new QTimer(this))
{
    connect(m_server, &QWebSocketServer::newConnection, this, &PushHub::accept);
    m_refusal->setSingleShot(true);
    connect(m_refusal, &QTimer::timeout, this, &PushHub::liftRefusal);
}

PushHub::~PushHub()
{
    m_server->close();
}

quint16 PushHub::listen(quint16 port)
{
    // Port 0 lets the system choose a free port, so the real one is read back. A stored 0 means
    // that listening failed, and liftRefusal then does not try to reopen.
    m_port = m_server->listen(QHostAddress::LocalHost, port) ? m_server->serverPort() : 0;
    return m_port;
}

void PushHub::refuseFor(int ms)
{
    // The listener closes before the peers are dropped, so a client that reconnects at once finds
    // nobody listening. Another call during a refusal starts the time afresh.
    m_server->close();
    dropAll();
    m_refusal->start(ms);
    m_ctx.log.add(QStringLiteral("push_refusing"), {{QStringLiteral("ms"), ms}});
}

void PushHub::liftRefusal()
{
    // Stopping the timer matters when the refusal is lifted early: it would otherwise fire later
    // for nothing.
    m_refusal->stop();
    if (m_server->isListening() || m_port == 0)
        return;
    // The port was ours a moment ago; should it still be held, try again soon.
    if (!m_server->listen(QHostAddress::LocalHost, m_port)) {
        m_refusal->start(100);
        return;
    }
    m_ctx.log.add(QStringLiteral("push_listening"), {{QStringLiteral("port"), int(m_port)}});
}

QString PushHub::refusal(qint64 uid, const QString& machineId, const QString& accessKey, const QString& path) const
{
    // The first reason that applies is returned and ends up in the log and in the close frame; an
    // empty text admits the connection.
    if (path != QLatin1String("/v1/korvi/clientws/ws"))
        return QStringLiteral("unknown path");
    if (accessKey != m_ctx.options.accessKey)
        return QStringLiteral("bad accessKey");
    if (uid <= 0)
        return QStringLiteral("uid is required");
    const auto* live = m_ctx.state.sessions().liveOf(uid);
    if (!live)
        return QStringLiteral("user not logged in");
    // A live login is not enough by itself, since it may belong to another machine of the same
    // user.
    if (live->machineId != machineId)
        return QStringLiteral("machine has no live login of this user");
    return {};
}

void PushHub::accept()
{
    while (m_server->hasPendingConnections()) {
        QWebSocket* socket = m_server->nextPendingConnection();
        // The hub owns the socket from here on; deleteLater releases it sooner, after a refusal or
        // a disconnect.
        socket->setParent(this);
        const QUrl url = socket->requestUrl();
        const QUrlQuery q(url);
        const qint64 uid = q.queryItemValue(QStringLiteral("uid")).toLongLong();
        // The default decoding can leave some percent codes in the value. The machine id and the
        // key are compared exactly, so they are decoded in full.
        const QString machineId = q.queryItemValue(QStringLiteral("machineid"), QUrl::FullyDecoded);
        const QString accessKey = q.queryItemValue(QStringLiteral("accessKey"), QUrl::FullyDecoded);
        const QString why = refusal(uid, machineId, accessKey, url.path());
        if (!why.isEmpty()) {
            m_ctx.log.add(QStringLiteral("push_refused"),
                          {{QStringLiteral("uid"), uid}, {QStringLiteral("reason"), why}});
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, why);
            // The disconnected handler is connected further down and never exists for a refused
            // socket, so the deletion has to be asked for here.
            socket->deleteLater();
            continue;
        }
        m_peers.append({socket, uid, machineId});
        m_ctx.log.add(QStringLiteral("push_connected"), {{QStringLiteral("uid"), uid}});
        connect(socket, &QWebSocket::textMessageReceived, this, [this, uid](const QString& text) {
            m_ctx.log.add(QStringLiteral("push_received"),
                          {{QStringLiteral("uid"), uid}, {QStringLiteral("text"), text}});
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket, uid]() {
            // Entries whose socket pointer has become null are cleared along the way. After
            // dropAll the list is already empty and this removes nothing.
            m_peers.removeIf([socket](const Peer& p) { return p.socket == socket || !p.socket; });
            m_ctx.log.add(QStringLiteral("push_disconnected"), {{QStringLiteral("uid"), uid}});
            // This runs inside a signal of the socket itself, so a direct delete would destroy the
            // object while it is still emitting.
            socket->deleteLater();
        });
    }
}

QString PushHub::eventText(int type)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("type"), type}}).toJson(QJsonDocument::Compact));
}

QString PushHub::envelope(int cmdid, const QString& message)
{
    // The message is a JSON text within the JSON frame, so its quotes are escaped. Event type 3
    // arrives as the string {"type":3}, which the receiver parses separately.
    const QJsonObject frame{{QStringLiteral("header"), QJsonObject{{QStringLiteral("cmdid"), cmdid}}},
                            {QStringLiteral("message"), message}};
    return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

// Returns the number of connections the frame was handed to, which does not confirm that it
// arrived. The log entry is written for 0 connections too.
int PushHub::sendWhere(qint64 uid, const QString& frame, const std::function<bool(const Peer&)>& wanted)
{
    int sent = 0;
    for (const auto& p : std::as_const(m_peers)) {
        if (!p.socket || p.uid != uid || !wanted(p))
            continue;
        p.socket->sendTextMessage(frame);
        ++sent;
    }
    m_ctx.log.add(
        QStringLiteral("push_sent"),
        {{QStringLiteral("uid"), uid}, {QStringLiteral("frame"), frame}, {QStringLiteral("connections"), sent}});
    return sent;
}

int PushHub::push(qint64 uid, int type, const QString& machineId)
{
    // An empty machineId means all machines of the user. The lambda may hold it by reference
    // because sendWhere is done with it before it returns.
    return sendWhere(uid, envelope(kMessage, eventText(type)),
                     [&machineId](const Peer& p) { return machineId.isEmpty() || p.machineId == machineId; });
}

int PushHub::pushExcept(qint64 uid, int type, const QString& keepMachineId)
{
    // An empty keepMachineId has no special meaning here, unlike in push(): it spares only peers
    // whose own machine id is empty.
    return sendWhere(uid, envelope(kMessage, eventText(type)),
                     [&keepMachineId](const Peer& p) { return p.machineId != keepMachineId; });
}

int PushHub::pushText(qint64 uid, const QString& frame)
{
    // The frame goes out as given, without the envelope that the other two put around an event.
    return sendWhere(uid, frame, [](const Peer&) { return true; });
}

int PushHub::dropAll()
{
    // The list is copied and emptied first because abort() can emit disconnected at once. That
    // handler removes entries from m_peers, which would break a loop running over the same list.
    const auto peers = m_peers;
    m_peers.clear();
    for (const auto& p : peers)
        if (p.socket)
            p.socket->abort();
    m_ctx.log.add(QStringLiteral("push_dropped"), {{QStringLiteral("connections"), int(peers.size())}});
    return int(peers.size());
}

QJsonArray PushHub::connections() const
{
    QJsonArray out;
    for (const auto& p : m_peers)
        if (p.socket)
            out.append(QJsonObject{{QStringLiteral("uid"), p.uid}, {QStringLiteral("machine_id"), p.machineId}});
    return out;
}

bool PushHub::connected(qint64 uid) const
{
    for (const auto& p : m_peers)
        if (p.socket && p.uid == uid)
            return true;
    return false;
}
