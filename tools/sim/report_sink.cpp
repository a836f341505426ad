/*
 * Takes in reports over a loopback HTTP port and keeps them in memory, where received reads them
 * until clear empties the lists. The front passes requests to handle, which first lets the fault
 * table answer in the endpoint's place, then demands POST and sorts by path. Event and flow
 * reports are stored at once, while a crash report must first pass keyAccepted.
 */
#include "report_sink.h"

#include "http_front.h"
#include "sim_context.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

ReportSink::ReportSink(SimContext& ctx, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_front(new HttpFront([this](const HttpRequest& q, const HttpReply& r) { handle(q, r); }, this))
{
}

quint16 ReportSink::listen(quint16 port)
{
    return m_front->listenLoopback(port);
}

// Wider than what handle answers: any path under /api/ counts here, though handle takes just the
// store and envelope forms and gives 404 for the rest.
bool ReportSink::servesPath(const QString& path)
{
    return path == QLatin1String("/report") || path == QLatin1String("/flowreport")
        || path.startsWith(QLatin1String("/api/"));
}

void ReportSink::refuseFor(int ms)
{
    m_front->refuseFor(ms);
}

void ReportSink::liftRefusal()
{
    m_front->liftRefusal();
}

// The body is kept twice because decoding as UTF-8 replaces invalid bytes. A compressed body is
// unreadable in "body", but "body_base64" still gives back its exact bytes.
QJsonObject ReportSink::entry(const HttpRequest& request)
{
    return QJsonObject{{QStringLiteral("path"), request.path},
                       {QStringLiteral("query"), request.rawQuery},
                       {QStringLiteral("content_type"), QString::fromUtf8(request.header("content-type"))},
                       {QStringLiteral("body"), QString::fromUtf8(request.body)},
                       {QStringLiteral("body_base64"), QString::fromLatin1(request.body.toBase64())},
                       {QStringLiteral("received_at"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)}};
}

void ReportSink::handle(const HttpRequest& request, const HttpReply& reply)
{
    // Faults come before the method check and before storing, so a request answered by a fault
    // leaves no entry in the lists.
    if (const auto fault = m_ctx.faults.take(request.path)) {
        if (fault->kind == FaultTable::Kind::Close) {
            reply.abort();
            return;
        }
        if (fault->kind == FaultTable::Kind::Cut) {
            reply.sendCut(200, "application/json", R"({"code":0,"msg":"ok"})");
            return;
        }
        // The lambda holds its own copy of the reply, as the reference is gone by the time the
        // timer fires. With this as context, the timer does nothing once the sink is destroyed.
        if (fault->kind == FaultTable::Kind::Delay || fault->kind == FaultTable::Kind::Late) {
            QTimer::singleShot(fault->delayMs, this, [reply]() { reply.sendText(200, QStringLiteral("ok")); });
            return;
        }
        reply.sendText(fault->kind == FaultTable::Kind::Status ? fault->status : 200, QStringLiteral("fault"));
        return;
    }
    if (request.method != "POST") {
        reply.sendText(405, QStringLiteral("POST only"));
        return;
    }
    // The first group is the project number: /api/42/envelope/ gives "42". The closing slash is
    // optional, and a project that is not all digits ends in 404.
    static const QRegularExpression crashPath(QStringLiteral("^/api/([0-9]+)/(store|envelope)/?$"));
    if (request.path == QLatin1String("/report")) {
        m_events.append(entry(request));
        reply.sendJson({{QStringLiteral("code"), 0}});
    } else if (request.path == QLatin1String("/flowreport")) {
        m_flows.append(entry(request));
        reply.sendJson({{QStringLiteral("code"), 0}});
    } else if (const auto m = crashPath.match(request.path); m.hasMatch()) {
        handleCrash(request, reply, m.captured(1));
    } else {
        reply.sendText(404, QStringLiteral("not found"));
    }
}

bool ReportSink::keyAccepted(const HttpRequest& request) const
{
    static const QRegularExpression keyPattern(QStringLiteral("sentry_key\\s*=\\s*([^,\\s]+)"));
    const auto m = keyPattern.match(QString::fromUtf8(request.header("x-sentry-auth")));
    // The first place that holds a key decides. A wrong key in the header is refused even if the
    // query or the DSN has the right one.
    if (m.hasMatch())
        return m.captured(1) == m_ctx.sentryKey;
    if (request.query.hasQueryItem(QStringLiteral("sentry_key")))
        return request.query.queryItemValue(QStringLiteral("sentry_key")) == m_ctx.sentryKey;
    // An envelope may carry the DSN in its first line instead.
    const QByteArray firstLine = request.body.left(request.body.indexOf('\n'));
    // The key is the user name part of the DSN's URL. A line that is not a JSON object gives an
    // empty DSN and is refused.
    const QString dsn = QJsonDocument::fromJson(firstLine).object().value(QStringLiteral("dsn")).toString();
    return !dsn.isEmpty() && QUrl(dsn).userName() == m_ctx.sentryKey;
}

void ReportSink::handleCrash(const HttpRequest& request, const HttpReply& reply, const QString& project)
{
    if (!keyAccepted(request)) {
        ++m_crashesRefused;
        reply.send(401, "application/json", R"({"detail":"invalid sentry_key"})");
        return;
    }
    // Reached only with an accepted key, so m_crashes holds no refused report; those show up in
    // m_crashesRefused alone.
    QJsonObject e = entry(request);
    e.insert(QStringLiteral("project"), project);
    e.insert(QStringLiteral("content_encoding"), QString::fromUtf8(request.header("content-encoding")));
    m_crashes.append(e);
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    reply.sendJson({{QStringLiteral("id"), id}});
}

QJsonObject ReportSink::received() const
{
    return QJsonObject{{QStringLiteral("events"), m_events},
                       {QStringLiteral("flows"), m_flows},
                       {QStringLiteral("crashes"), m_crashes},
                       {QStringLiteral("crashes_refused"), m_crashesRefused}};
}

void ReportSink::clear()
{
    m_events = {};
    m_flows = {};
    m_crashes = {};
    m_crashesRefused = 0;
}
