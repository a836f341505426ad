#include "net/probe/latency_probe.h"

#include "core/flow/delay_style.h"

#include <QRandomGenerator>
#include <QUrlQuery>

#include <chrono>

namespace {

constexpr int repliesAwaited = 7;
const QString probePayload = QStringLiteral("1");

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

LatencyProbe::LatencyProbe(QString id, QJsonObject zone, QObject* context, ProbeCallback callback, int timeout,
                           ProbeClock clock)
    : m_id(std::move(id))
    , m_zone(std::move(zone))
    , m_context(context)
    , m_guarded(context != nullptr)
    , m_callback(std::move(callback))
    , m_clock(clock ? std::move(clock) : ProbeClock(&steadyNowNs))
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeout);
    // Coarse timers may fire 5 % early; the time-out is a promise to the user.
    m_timeout.setTimerType(Qt::PreciseTimer);
    connect(&m_timeout, &QTimer::timeout, this, &LatencyProbe::onTimeout);
    // A caller that went away wants nothing more from its probes.
    if (context)
        connect(context, &QObject::destroyed, this, &QObject::deleteLater);
}

void LatencyProbe::start(const QUrl& address)
{
    const int spread = int(QRandomGenerator::global()->bounded(openSpreadMs));
    QTimer::singleShot(spread, Qt::PreciseTimer, this, [this, address] { open(address); });
}

void LatencyProbe::open(const QUrl& address)
{
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    connect(m_socket, &QWebSocket::connected, this, &LatencyProbe::onConnected);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &LatencyProbe::onMessage);
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, &LatencyProbe::onMessage);
    connect(m_socket, &QWebSocket::disconnected, this, &LatencyProbe::onDisconnected);
    m_socket->open(address);
    m_timeout.start();
}

void LatencyProbe::onDisconnected()
{
    // Errors are not results: a failure before the first reply ends in the
    // time-out's 99999, one after it leaves the caller's pending value.
    if (m_replyCount > 0 || m_timedOut)
        end();
}

void LatencyProbe::onConnected()
{
    sendProbe();
}

void LatencyProbe::sendProbe()
{
    m_lastSendNs = m_clock();
    m_socket->sendTextMessage(probePayload);
}

void LatencyProbe::onMessage()
{
    if (m_replyCount >= repliesAwaited - 1) {
        // Half the fastest round trip, the fraction cut off.
        finish(int(m_fastestNs / 2 / 1000000));
        return;
    }
    const qint64 now = m_clock();
    // Each reply gives the echo a whole time-out for the next one; the first
    // also means the time-out no longer reports 99999.
    m_timeout.start();
    if (m_replyCount > 0) {
        const qint64 roundTrip = now - m_lastSendNs;
        if (m_fastestNs < 0 || roundTrip < m_fastestNs)
            m_fastestNs = roundTrip;
    }
    ++m_replyCount;
    sendProbe();
}

void LatencyProbe::onTimeout()
{
    if (m_replyCount > 0 || m_timedOut) {
        // The echo went quiet for a whole time-out: nothing more will come.
        end();
        return;
    }
    m_timedOut = true;
    report(unmeasuredDelay);
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        end();
        return;
    }
    // Still connected: a late echo may yet give a measurement (a second
    // answer) if it starts within one more time-out.
    m_timeout.start();
}

void LatencyProbe::finish(int delay)
{
    m_replyCount = 0;
    m_fastestNs = -1;
    report(delay);
    end();
}

void LatencyProbe::end()
{
    m_timeout.stop();
    m_socket->disconnect(this);
    m_socket->close();
    deleteLater();
}

void LatencyProbe::report(int delay)
{
    if (m_callback && (!m_guarded || m_context))
        m_callback(m_id, delay, m_zone);
}

QUrl probeAddress(const QString& rttWsUrl, const QString& id)
{
    QUrl url(rttWsUrl, QUrl::StrictMode);
    QUrlQuery query(url);
    const QString flowId = id + QLatin1Char('-') + generateRandomString();
    query.addQueryItem(QStringLiteral("flow_id"), QString::fromLatin1(QUrl::toPercentEncoding(flowId)));
    query.addQueryItem(QStringLiteral("X-Real_IP"), QStringLiteral("127.0.0.1"));
    url.setQuery(query);
    return url;
}

bool testSdWs(const QString& rttWsUrl, const QString& id, const QJsonObject& zone, QObject* context,
              ProbeCallback callback, int timeout)
{
    if (rttWsUrl.isEmpty()) {
        if (callback)
            callback(id, pendingDelay, zone);
        return true;
    }
    const QUrl address = probeAddress(rttWsUrl, id);
    const QString scheme = address.scheme();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")))
        return false;
    auto* probe = new LatencyProbe(id, zone, context, std::move(callback), timeout);
    probe->start(address);
    return true;
}

QString generateRandomString(int length)
{
    static const QString signs = QStringLiteral("AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789");
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += signs.at(QRandomGenerator::global()->bounded(int(signs.size())));
    return text;
}
