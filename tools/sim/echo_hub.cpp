/*
 * Runs a WebSocket server on the local host that sends text messages back after a set delay, which
 * gives each zone and operator its own latency. The path of a connection selects the pair, and
 * behaviour resolves delay and mode from an override, the operator's entry, the zone or the
 * defaults, in that order. accept does this once per connection, so a later configure affects only
 * new ones. urlFor takes the port from the context, so echoPort must hold the port that listen
 * returned.
 */
#include "echo_hub.h"

#include "sim_context.h"

#include <QPointer>

#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>

namespace {

bool validMode(const QString& m)
{
    return m == QLatin1String("echo") || m == QLatin1String("first") || m == QLatin1String("silent")
        || m == QLatin1String("refuse");
}

// Keeps the fallback's value for a field that is absent or of the wrong type, so calls can be
// chained from general to specific settings.
EchoHub::Behaviour behaviourFrom(const QJsonObject& o, const EchoHub::Behaviour& fallback)
{
    EchoHub::Behaviour b = fallback;
    b.rttMs = o.value(QStringLiteral("rtt_ms")).toInt(fallback.rttMs);
    b.mode = o.value(QStringLiteral("mode")).toString(fallback.mode);
    return b;
}

} // namespace

EchoHub::EchoHub(SimContext& ctx, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_server(new QWebSocketServer(QStringLiteral("korvi-echo"), QWebSocketServer::NonSecureMode, this))
{
    connect(m_server, &QWebSocketServer::newConnection, this, &EchoHub::accept);
}

EchoHub::~EchoHub()
{
    m_server->close();
}

quint16 EchoHub::listen(quint16 port)
{
    // Port 0 lets the system pick a free port, hence the real one is returned; a result of 0 means
    // that listening failed.
    return m_server->listen(QHostAddress::LocalHost, port) ? m_server->serverPort() : 0;
}

QString EchoHub::urlFor(qint64 zoneId, int op) const
{
    return QStringLiteral("ws://127.0.0.1:%1/echo/%2/%3").arg(m_ctx.echoPort).arg(zoneId).arg(op);
}

EchoHub::Behaviour EchoHub::behaviour(qint64 zoneId, int op) const
{
    // An override hides the scenario's values completely, because configure stores a full
    // Behaviour.
    const auto it = m_overrides.constFind(keyOf(zoneId, op));
    if (it != m_overrides.cend())
        return *it;
    const QJsonObject zone = m_ctx.scenario.zone(zoneId);
    // The zone's values are the fallback for the operator's entry: a zone with rtt_ms 40 and an
    // entry that sets only the mode yields 40 ms in that mode.
    Behaviour b = behaviourFrom(zone, Behaviour{});
    for (const auto& v : zone.value(QStringLiteral("isp_list")).toArray()) {
        const QJsonObject isp = v.toObject();
        if (isp.value(QStringLiteral("operator")).toInt() == op)
            return behaviourFrom(isp, b);
    }
    return b;
}

QString EchoHub::configure(const QJsonObject& args)
{
    const qint64 zoneId = args.value(QStringLiteral("zone_id")).toInteger();
    const int op = args.value(QStringLiteral("operator")).toInt();
    if (m_ctx.scenario.zone(zoneId).isEmpty() || op < 1 || op > 3)
        return QStringLiteral("zone_id must name a zone and operator must be 1, 2 or 3");
    // Starts from the behaviour in force, so a request with only rtt_ms keeps the mode set
    // earlier.
    const Behaviour b = behaviourFrom(args, behaviour(zoneId, op));
    if (!validMode(b.mode) || b.rttMs < 0 || b.rttMs > 60000)
        return QStringLiteral("mode must be echo, first, silent or refuse; rtt_ms 0 to 60000");
    m_overrides.insert(keyOf(zoneId, op), b);
    return {};
}

QJsonArray EchoHub::endpoints() const
{
    QJsonArray out;
    for (const auto& v : m_ctx.scenario.zones()) {
        const QJsonObject z = v.toObject();
        const qint64 id = z.value(QStringLiteral("zone_id")).toInteger();
        QList<int> ops;
        for (const auto& i : z.value(QStringLiteral("isp_list")).toArray())
            ops.append(i.toObject().value(QStringLiteral("operator")).toInt());
        // A zone without isp_list still gets one endpoint, under its own operator or else 1.
        if (ops.isEmpty())
            ops.append(z.value(QStringLiteral("operator")).toInt(1));
        for (const int op : ops) {
            const Behaviour b = behaviour(id, op);
            out.append(QJsonObject{{QStringLiteral("zone_id"), id},
                                   {QStringLiteral("operator"), op},
                                   {QStringLiteral("url"), urlFor(id, op)},
                                   {QStringLiteral("rtt_ms"), b.rttMs},
                                   {QStringLiteral("mode"), b.mode}});
        }
    }
    return out;
}

void EchoHub::accept()
{
    while (m_server->hasPendingConnections()) {
        QWebSocket* socket = m_server->nextPendingConnection();
        socket->setParent(this);
        const QStringList parts = socket->requestUrl().path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const bool known = parts.size() == 3 && parts.at(0) == QLatin1String("echo")
            && !m_ctx.scenario.zone(parts.at(1).toLongLong()).isEmpty();
        const Behaviour b = known ? behaviour(parts.at(1).toLongLong(), parts.at(2).toInt())
                                  : Behaviour{0, QStringLiteral("refuse")};
        // Connected before the refusal below, so that an aborted socket is freed as well.
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        if (b.mode == QLatin1String("refuse")) {
            socket->abort();
            continue;
        }
        // The lambda's captures are const, so the counter sits behind a pointer; each connection
        // has its own.
        auto answered = std::make_shared<int>(0);
        QPointer<QWebSocket> guard(socket);
        connect(socket, &QWebSocket::textMessageReceived, this, [guard, b, answered](const QString& text) {
            if (b.mode == QLatin1String("silent") || (b.mode == QLatin1String("first") && *answered > 0))
                return;
            // Counts when the answer is scheduled, not when it is sent, so in "first" mode a
            // second message arriving within the delay stays unanswered.
            ++*answered;
            QTimer::singleShot(b.rttMs, guard, [guard, text]() {
                if (guard)
                    guard->sendTextMessage(text);
            });
        });
    }
}
