#pragma once

#include "http_reply.h"
#include "http_request.h"

#include <QAbstractHttpServer>

#include <QPointer>

#include <functional>

class QTcpServer;
class QTimer;

// A loopback HTTP server that hands every request, with a way to answer it
// now or later, to one handler. Answers are written by hand so that faults
// (delays, cut connections, partial content) can be staged exactly.
class HttpFront : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<void(const HttpRequest&, const HttpReply&)>;

    explicit HttpFront(Handler handler, QObject* parent = nullptr);

    // Listens on 127.0.0.1; returns the port or 0 on failure.
    quint16 listenLoopback(quint16 port);
    // Stops listening and closes every connection (once what is being
    // written has gone out), then listens again on the same port after `ms`:
    // connections meanwhile are refused.
    void refuseFor(int ms);
    // Listens again now, if refusing.
    void liftRefusal();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void closeConnections();

    Handler m_handler;
    QPointer<QTcpServer> m_server;
    quint16 m_port = 0;
    QTimer* m_refusal;
};
