#pragma once

#include "http_reply.h"
#include "http_request.h"

#include <QAbstractHttpServer>

#include <functional>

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

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler m_handler;
};
