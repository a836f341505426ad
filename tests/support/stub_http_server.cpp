/*
 * Answers HTTP requests on a loopback port with what a test has staged, and records them for later
 * checks. handleRequest() stores the request first, then takes the next reply and the next delay
 * for its path, and writes the answer at once or from a timer. Replies and delays keep separate
 * turn counters. The work is done from the event loop, so a test must keep one running while it
 * waits for an answer.
 */
#include "stub_http_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

void send(QHttpServerResponder& responder, const StubHttpServer::Reply& reply)
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    // Announces the full length even for a cut reply: a 10-byte body with cutAfter 4 promises 10
    // bytes, sends 4 and disconnects, so the client sees a broken transfer.
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    if (reply.cutAfter < 0) {
        responder.writeBody(reply.body);
        return;
    }
    responder.writeBody(reply.body.left(reply.cutAfter));
    responder.socket()->disconnectFromHost();
}

} // namespace

StubHttpServer::StubHttpServer(QObject* parent)
    : QAbstractHttpServer(parent)
{
    // Port 0 lets the system choose; listen() returns the chosen port.
    m_port = listen(QHostAddress::LocalHost, 0);
}

QString StubHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void StubHttpServer::answerInTurn(const QString& path, QList<Reply> replies)
{
    // Replaces the whole entry, counter included, so staging a path again starts at the first new
    // reply.
    m_replies.insert(path, {std::move(replies)});
}

void StubHttpServer::answerJson(const QString& path, const QByteArray& json, int status)
{
    answer(path, Reply{status, json});
}

void StubHttpServer::answerJson(const QString& path, const QList<QJsonObject>& answers)
{
    QList<Reply> replies;
    for (const QJsonObject& answer : answers)
        replies << Reply{200, QJsonDocument(answer).toJson(QJsonDocument::Compact)};
    answerInTurn(path, replies);
}

void StubHttpServer::delays(const QString& path, QList<int> ms)
{
    // With delays of 300 and 0, the second request is answered before the first.
    m_delays.insert(path, {std::move(ms)});
}

QList<StubHttpServer::Request> StubHttpServer::requestsTo(const QString& path) const
{
    QList<Request> out;
    for (const Request& r : m_requests) {
        if (r.path == path)
            out << r;
    }
    return out;
}

QList<QJsonObject> StubHttpServer::jsonSentTo(const QString& path) const
{
    QList<QJsonObject> out;
    for (const Request& r : requestsTo(path))
        out << QJsonDocument::fromJson(r.body).object();
    return out;
}

StubHttpServer::Request StubHttpServer::recorded(const QHttpServerRequest& request)
{
    Request r;
    const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    r.method = QByteArray(methods.valueToKey(int(request.method()))).toUpper();
    r.path = request.url().path();
    // The query is kept apart from the path, so a reply staged for "/a" also serves "/a?x=1".
    r.query = request.url().query(QUrl::FullyEncoded);
    for (const auto& [name, value] : request.headers())
        r.headers.insert(name.toLower(), value);
    r.body = request.body();
    return r;
}

StubHttpServer::Reply StubHttpServer::nextReply(const QString& path)
{
    const auto staged = m_replies.find(path);
    // Two staged replies serve three requests with items 0, 1 and 1. An empty list must be caught
    // here, since next() would then give a blank Reply instead of the default.
    return staged == m_replies.end() || staged->items.isEmpty() ? m_default : staged->next();
}

int StubHttpServer::nextDelay(const QString& path)
{
    const auto staged = m_delays.find(path);
    return staged == m_delays.end() || staged->items.isEmpty() ? 0 : staged->next();
}

bool StubHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    m_requests << recorded(request);
    const QString path = m_requests.last().path;
    const Reply reply = nextReply(path);
    const int delayMs = nextDelay(path);
    // Returning true marks the request as handled, though nothing is written. It has been recorded
    // and has used up its turns by now.
    if (reply.silent)
        return true;
    // A responder can be moved but not copied; the shared pointer lets the timer's lambda keep it
    // alive until the reply is sent.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    if (delayMs <= 0) {
        send(*responder, reply);
        return true;
    }
    // The timer lives on the connection: one the client closed meanwhile is never written to.
    QTimer::singleShot(delayMs, socket, [responder, reply] { send(*responder, reply); });
    return true;
}

void StubHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Every request is handled above; this only satisfies the interface.
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
