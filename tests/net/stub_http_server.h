/*
 * Lets a test stage answers, point a client at url() and then look at what arrived, either through
 * the recorded requests or by waiting for received(). A staged answer stays in force until another
 * is set for the same path. Clearing the recorded requests leaves the staged answers as they are.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A tiny HTTP/1.1 server on 127.0.0.1 for staging exact answers: a status and
// body per path, or silence (for time-outs). Records every request as it came.
class StubHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        // Holds no query string, and answers are looked up by it alone, so /a?x=1 and /a share one
        // reply.
        QString path;
        QString query;
        QHash<QByteArray, QByteArray> headers; // names lower-case
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        // The request is still recorded, but status and body are ignored.
        bool silent = false;
    };

    explicit StubHttpServer(QObject* parent = nullptr);
    ~StubHttpServer() override;

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path = QString()) const;

    void answer(const QString& path, Reply reply) { m_replies.insert(path, std::move(reply)); }
    void answerJson(const QString& path, const QByteArray& json, int status = 200);
    void setDefault(Reply reply) { m_default = std::move(reply); }

    // The reference follows later requests and clearRequests(), while requestsTo() returns a
    // separate list.
    const QList<Request>& requests() const { return m_requests; }
    QList<Request> requestsTo(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void received();

private:
    void onConnection();
    void onData(QTcpSocket* socket);
    static bool parse(const QByteArray& data, Request& request, qsizetype& consumed);
    void respond(QTcpSocket* socket, const Request& request);

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    Reply m_default{200, QByteArray("{\"ret\":{\"code\":0},\"body\":{}}"), false};
    QList<Request> m_requests;
    // Bytes that do not yet form a whole request; the entry goes when its socket disconnects.
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
