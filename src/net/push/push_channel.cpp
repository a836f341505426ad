/*
 * Keeps one web socket open for a user and turns its text frames into bus events. init waits for
 * the configuration, builds the address and opens a socket; connect wires the opening signals, and
 * onReady swaps them for the running ones, sends the greeting and starts the pings. When an open
 * socket ends, onDone may start the reconnect timer, whose ticks run close, clear and init until
 * onReady stops it. m_isConnectOk is set in onReady and reset whenever the socket ends, is closed
 * or is dropped; init and pingTick both rely on it.
 */
#include "net/push/push_channel.h"

#include "core/config/client_config.h"
#include "core/log/log.h"
#include "core/state/bus_names.h"
#include "core/state/event_bus.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_paths.h"
#include "net/push/push_event.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

namespace {

const QString greeting = QStringLiteral("【WebSocket】connected!------->");
// How long a closed connection may take to finish its closing handshake.
constexpr int closeGraceMs = 3'000;

// Keeps characters such as & and = inside a value from splitting the query: "a&b" becomes "a%26b".
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

PushChannel& PushChannel::shared()
{
    // The application object becomes the parent that deletes the channel, so it must exist before
    // the first call; instance() is null until then.
    static PushChannel* channel = new PushChannel(QCoreApplication::instance());
    return *channel;
}

// Until the first init has built an address, m_uri holds only the path. Both timers repeat and
// stay idle until onReady and reconnect start them.
PushChannel::PushChannel(QObject* parent)
    : QObject(parent)
    , m_uri(apiPath(QStringLiteral("websocket")))
    , m_pingTimer(new QTimer(this))
    , m_reconnectTimer(new QTimer(this))
{
    m_pingTimer->setInterval(defaultPingIntervalMs);
    m_reconnectTimer->setInterval(defaultReconnectIntervalMs);
    QObject::connect(m_pingTimer, &QTimer::timeout, this, &PushChannel::pingTick);
    // close must come first: it resets m_isConnectOk, without which init would return early. init
    // is not awaited, and the timer keeps running, so an attempt that is not ready by the next
    // tick is replaced by a new one.
    QObject::connect(m_reconnectTimer, &QTimer::timeout, this, [this] {
        Log::info(QStringLiteral("【WebSocket】 尝试重新连接 ---->"));
        close();
        clear();
        init(m_reconnectUid);
    });
}

void PushChannel::useConfig(ClientConfig* config)
{
    m_config = config;
}

void PushChannel::setIntervals(int pingMs, int reconnectMs)
{
    m_pingTimer->setInterval(pingMs);
    m_reconnectTimer->setInterval(reconnectMs);
}

bool PushChannel::reconnectPending() const
{
    return m_reconnectTimer->isActive();
}

// The uid follows the path text directly. Uid 7, machine id "a b" and key "k+1" give wsUrl, the
// path, then "7&machineid=a%20b&accessKey=k%2B1"; only the last two values are encoded.
QString PushChannel::connectionAddress(const QString& wsUrl, qint64 uid, const QString& machineId,
                                       const QString& accessKey)
{
    return wsUrl + apiPath(QStringLiteral("websocket")) + QString::number(uid) + QStringLiteral("&machineid=")
        + encoded(machineId) + QStringLiteral("&accessKey=") + encoded(accessKey);
}

QCoro::Task<void> PushChannel::init(qint64 uid)
{
    if (m_isConnectOk) {
        Log::info(QStringLiteral("【WebSocket】 isConnectOk = true, return >>> ") + m_uri);
        co_return;
    }
    // The channel can be deleted while the configuration loads; self is then null and no member
    // may be touched.
    QPointer<PushChannel> self(this);
    ClientConfig& config = m_config ? *m_config : ClientConfig::shared();
    const std::optional<ConfigInfo> info = co_await config.getConfigInfo();
    if (!self)
        co_return;
    if (!info) {
        Log::error(QStringLiteral("【WebSocket】 init err no client configuration"));
        co_return;
    }
    // Asked again because another init may have got its socket ready during the wait; going on
    // would drop that working connection.
    if (m_isConnectOk) {
        Log::info(QStringLiteral("【WebSocket】 isConnectOk = true, return >>> ") + m_uri);
        co_return;
    }
    const QString address = connectionAddress(info->ws_url.toString(), uid,
                                              PreferenceStore::instance().text(PrefKey::machine_id),
                                              info->access_key.toString());
    m_uri = address;
    // A connection still being opened by an earlier init is replaced.
    dropChannel();
    m_channel = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_channel->open(QUrl(address));
    Log::info(QStringLiteral("【WebSocket】 INIT >>> URI: ") + address + QStringLiteral(" >>> "));
    connect();
}

// Wires only the two outcomes of opening. disconnected is not wired yet, so a failed opening does
// not reach onDone and starts no reconnect timer.
void PushChannel::connect()
{
    Log::info(QStringLiteral("【WebSocket】 CONNECT >>> URI: ") + m_uri + QStringLiteral(" >>> "));
    if (!m_channel)
        return;
    QObject::connect(m_channel.data(), &QWebSocket::connected, this, &PushChannel::onReady);
    QObject::connect(m_channel.data(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     &PushChannel::onOpenFailed);
}

void PushChannel::onReady()
{
    // Removes the opening handlers, so that a later error reaches onStreamError alone and not
    // onOpenFailed as well.
    QObject::disconnect(m_channel.data(), nullptr, this, nullptr);
    Log::info(QStringLiteral("【WebSocket】 READY >>> URI: ") + m_uri + QStringLiteral(" >>> "));
    send();
    m_isConnectOk = true;
    m_connectErrReported = false;
    // Ends the retries; a tick after this point would close the fresh connection.
    m_reconnectTimer->stop();
    QObject::connect(m_channel.data(), &QWebSocket::textMessageReceived, this, &PushChannel::onFrame);
    QObject::connect(m_channel.data(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     &PushChannel::onStreamError);
    QObject::connect(m_channel.data(), &QWebSocket::disconnected, this, &PushChannel::onDone);
    QObject::connect(m_channel.data(), &QWebSocket::pong, this, [this] { m_awaitingPong = false; });
    m_awaitingPong = false;
    m_pingTimer->start();
}

void PushChannel::send()
{
    Log::info(QStringLiteral("【WebSocket】 send: ") + greeting);
    if (m_channel)
        m_channel->sendTextMessage(greeting);
}

void PushChannel::onFrame(const QString& frame)
{
    Log::info(QStringLiteral("【WebSocket】 msg: ") + frame);
    // Malformed frames are published too, so a receiver has to look at the kind first.
    EventBus::instance().publish(BusTopic::wsMsg, QVariant::fromValue(PushEvent::decode(frame)));
}

// Only logs. The state changes and the retry follow in onDone, once the socket reports
// disconnected.
void PushChannel::onStreamError(QAbstractSocket::SocketError error)
{
    const QString text = m_channel ? m_channel->errorString() : QString::number(int(error));
    Log::error(QStringLiteral("【WebSocket】 onError ---->: ") + text);
}

void PushChannel::onOpenFailed(QAbstractSocket::SocketError error)
{
    // A first connection that never became ready is not retried here; a
    // running reconnect timer tries again on its next tick. Only the first
    // failure of an outage is event-reported; the retries every reconnect
    // period stay in the log file.
    const QString text = m_channel ? m_channel->errorString() : QString::number(int(error));
    // The flag is false at the first failure, so true is passed; later failures pass false until
    // onReady resets the flag.
    Log::error(QStringLiteral("【WebSocket】 connect err ---->: ") + text, !m_connectErrReported);
    m_connectErrReported = true;
}

void PushChannel::onDone()
{
    m_isConnectOk = false;
    m_pingTimer->stop();
    // The stored uid decides, not the one given to init: once it is gone it reads as 0 and the
    // ended connection stays down.
    const qint64 uid = PreferenceStore::instance().integer(PrefKey::uid, 0);
    Log::info(QStringLiteral("【WebSocket】 onDone ----> uid: ") + QString::number(uid) + QStringLiteral(" "));
    if (uid > 0)
        reconnect(uid);
}

void PushChannel::pingTick()
{
    if (!m_channel || !m_isConnectOk)
        return;
    if (m_awaitingPong) {
        // The last ping went unanswered for a whole interval: the connection is dead.
        Log::info(QStringLiteral("【WebSocket】 no pong, dropping >>> ") + m_uri);
        // With the default 5 s interval, a ping sent at 5 s with no pong by 10 s ends the socket
        // here. abort makes it report disconnected, so onDone takes over as for any other lost
        // connection.
        m_pingTimer->stop();
        m_channel->abort();
        return;
    }
    m_awaitingPong = true;
    m_channel->ping();
}

// The first attempt comes one whole interval later, 10 s by default. A repeated call starts that
// wait again with the new uid.
void PushChannel::reconnect(qint64 uid)
{
    m_reconnectTimer->stop();
    m_reconnectUid = uid;
    m_reconnectTimer->start();
}

void PushChannel::cancelReconnect()
{
    m_reconnectTimer->stop();
}

// m_channel keeps pointing to the closing socket until clear lets go of it. A running reconnect
// timer is not stopped here; that takes cancelReconnect.
void PushChannel::close()
{
    Log::info(QStringLiteral("【WebSocket】 close >>> ") + m_uri);
    if (m_channel) {
        // Our own close is not a dropped connection: no end-of-stream handling.
        QObject::disconnect(m_channel.data(), nullptr, this, nullptr);
        m_channel->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
    m_isConnectOk = false;
    m_pingTimer->stop();
}

void PushChannel::clear()
{
    Log::info(QStringLiteral("【WebSocket】 clear >>> ") + m_uri);
    dropChannel();
}

void PushChannel::dropChannel()
{
    if (!m_channel)
        return;
    // The member is emptied first, so the rest of the class already sees no connection while the
    // old socket winds down through this local pointer.
    QWebSocket* socket = m_channel;
    m_channel = nullptr;
    m_isConnectOk = false;
    m_pingTimer->stop();
    // Cuts the old socket off from this object; otherwise its late disconnected signal would reach
    // onDone and reset the state of a newer connection.
    QObject::disconnect(socket, nullptr, this, nullptr);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Let the closing handshake finish, but not for ever.
    QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is also the timer's context object, so if it is deleted within the 3 s the call
    // is dropped and never sees a dangling pointer.
    QTimer::singleShot(closeGraceMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}
