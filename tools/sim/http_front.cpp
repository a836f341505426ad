#include "http_front.h"

#include <QHostAddress>
#include <QTcpServer>

HttpFront::HttpFront(Handler handler, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_handler(std::move(handler))
{
}

quint16 HttpFront::listenLoopback(quint16 port)
{
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        delete server;
        return 0;
    }
    bind(server);
    return server->serverPort();
}

bool HttpFront::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    m_handler(HttpRequest::from(request), HttpReply(socket));
    return true;
}

void HttpFront::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    HttpReply(socket).sendText(404, QStringLiteral("not found"));
}
