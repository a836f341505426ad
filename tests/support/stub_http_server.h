#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

// The one HTTP server the tests stage answers on: 127.0.0.1, a port the
// system picks. Per path it answers in turn (the last answer repeats; paths
// without answers get the default), after a staged delay, or never; every
// request is kept as it came.
class StubHttpServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray method; // upper-case: "GET", "POST"
        QString path;
        QString query;                         // percent-encoded as sent
        QHash<QByteArray, QByteArray> headers; // names lower-case
        QByteArray body;
    };
    struct Reply {
        int status = 200; // one that QHttpServerResponder::StatusCode names
        QByteArray body;
        // Never answered: the connection stays open until the client gives up.
        bool silent = false;
        QByteArray contentType = "application/json";
        // Sends only this many bytes of the body (its whole length announced),
        // then closes the connection; negative sends it all.
        qsizetype cutAfter = -1;
    };

    explicit StubHttpServer(QObject* parent = nullptr);

    quint16 port() const { return m_port; }
    QString url(const QString& path = QString()) const;

    // The same reply to every request for `path`.
    void answer(const QString& path, Reply reply) { answerInTurn(path, {std::move(reply)}); }
    // One reply per request for `path`, in the order they come; the last repeats.
    void answerInTurn(const QString& path, QList<Reply> replies);
    void answerJson(const QString& path, const QByteArray& json, int status = 200);
    // JSON objects in turn, each with status 200.
    void answerJson(const QString& path, const QList<QJsonObject>& answers);
    void setDefault(Reply reply) { m_default = std::move(reply); }

    // Every request for `path` is answered `ms` later.
    void delay(const QString& path, int ms) { delays(path, {ms}); }
    // A delay per request for `path`, in the order they come (the last
    // repeats), so a later request may be answered before an earlier one.
    void delays(const QString& path, QList<int> ms);

    const QList<Request>& requests() const { return m_requests; }
    QList<Request> requestsTo(const QString& path) const;
    // The bodies of the requests for `path`, read as JSON objects (empty
    // where a body is not one).
    QList<QJsonObject> jsonSentTo(const QString& path) const;
    int count(const QString& path) const { return int(requestsTo(path).size()); }
    void clearRequests() { m_requests.clear(); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // What is staged for one path, and how many requests have taken a turn.
    template <typename T> struct Turns {
        QList<T> items;
        int taken = 0;
        T next() { return items.value(std::min(taken++, int(items.size()) - 1)); }
    };

    static Request recorded(const QHttpServerRequest& request);
    Reply nextReply(const QString& path);
    int nextDelay(const QString& path);

    quint16 m_port = 0;
    QHash<QString, Turns<Reply>> m_replies;
    QHash<QString, Turns<int>> m_delays;
    Reply m_default{200, QByteArray("{\"ret\":{\"code\":0},\"body\":{}}")};
    QList<Request> m_requests;
};
