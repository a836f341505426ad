#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr int handOverTimeoutMs = 1000;

// Local socket names are machine-wide on some systems: make the name per user.
QString perUserName(const QString& identifier)
{
    const QByteArray home = QDir::homePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16);
    return identifier + QLatin1Char('-') + QString::fromLatin1(digest);
}

QByteArray encode(const QStringList& arguments)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << arguments;
    return bytes;
}

} // namespace

SingleInstance::SingleInstance(QString identifier, QObject* parent)
    : QObject(parent)
    , m_serverName(perUserName(identifier))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim(const QStringList& arguments)
{
    // Try the hand-over first: a live instance must never be replaced.
    if (handOver(arguments))
        return false;
    if (listen())
        return true;
    // Nobody answered, so a socket left by a crashed run is stale.
    QLocalServer::removeServer(m_serverName);
    return listen();
}

bool SingleInstance::handOver(const QStringList& arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(handOverTimeoutMs))
        return false;
    const QByteArray payload = encode(arguments);
    QDataStream out(&socket);
    out << payload;
    socket.flush();
    // Wait for the running instance to acknowledge, so the launch is not lost.
    return socket.waitForReadyRead(handOverTimeoutMs) || socket.waitForDisconnected(handOverTimeoutMs);
}

bool SingleInstance::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readLaunch);
    }
    return m_server->listen(m_serverName);
}

void SingleInstance::readLaunch()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            in.startTransaction();
            QByteArray payload;
            in >> payload;
            if (!in.commitTransaction())
                return;
            QStringList arguments;
            QDataStream decoder(payload);
            decoder >> arguments;
            socket->write("ok");
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT secondLaunch(arguments);
        });
    }
}
