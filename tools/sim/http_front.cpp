#include "http_front.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

HttpFront::HttpFront(Handler handler, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_handler(std::move(handler))
    , m_refusal(new QTimer(this))
{
    m_refusal->setSingleShot(true);
    connect(m_refusal, &QTimer::timeout, this, &HttpFront::liftRefusal);
}

quint16 HttpFront::listenLoopback(quint16 port)
{
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        delete server;
        return 0;
    }
    bind(server);
    m_server = server;
    m_port = server->serverPort();
    return m_port;
}

void HttpFront::refuseFor(int ms)
{
    if (!m_server)
        return;
    m_server->close();
    m_refusal->start(ms);
    // Next turn: the answer that asked for this is written out first.
    QTimer::singleShot(0, this, &HttpFront::closeConnections);
}

void HttpFront::closeConnections()
{
    if (!m_server)
        return;
    // The server's connections are its children.
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
        socket->disconnectFromHost();
}

void HttpFront::liftRefusal()
{
    m_refusal->stop();
    if (!m_server || m_server->isListening())
        return;
    // The port was ours a moment ago; should it still be held, try again soon.
    if (!m_server->listen(QHostAddress::LocalHost, m_port))
        m_refusal->start(100);
}

bool HttpFront::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // A request that came in on a connection kept from before the refusal
    // gets no answer either.
    if (m_refusal->isActive()) {
        socket->abort();
        return true;
    }
    m_handler(HttpRequest::from(request), HttpReply(socket));
    return true;
}

void HttpFront::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    HttpReply(socket).sendText(404, QStringLiteral("not found"));
}
