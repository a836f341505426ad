#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

constexpr int handOverTimeoutMs = 1000;
// How long a launch waits for another one that is claiming the name at the
// same moment; past it the launch goes on unguarded rather than not at all.
constexpr int claimLockTimeoutMs = 10000;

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
    // Launches at the same moment take turns: without this, two of them can
    // both find no server, and the later one removes the other's socket.
    QLockFile turn(claimLockPath());
    // No age limit: a claim can be slow on a loaded machine, and a holder that
    // died is still noticed by its process id.
    turn.setStaleLockTime(0);
    turn.tryLock(claimLockTimeoutMs);
    // A live instance must never be replaced: try the hand-over first.
    if (handOver(arguments))
        return false;
    // Nobody accepted the connection, so a socket left by a crashed run is stale.
    QLocalServer::removeServer(m_serverName);
    return listen();
}

QString SingleInstance::claimLockPath() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(m_serverName + QStringLiteral(".lock"));
}

bool SingleInstance::handOver(const QStringList& arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(handOverTimeoutMs))
        return false;
    // Connected means an instance lives, even one still setting up before its
    // event loop runs: the arguments wait in the connection until it reads them.
    QDataStream out(&socket);
    out << encode(arguments);
    socket.waitForBytesWritten(handOverTimeoutMs);
    // Its acknowledgement is welcome but not required to leave.
    socket.waitForReadyRead(handOverTimeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readLaunches);
    }
    return m_server->listen(m_serverName);
}

void SingleInstance::readLaunches()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLaunch(socket); });
        if (socket->bytesAvailable() > 0)
            readLaunch(socket);
    }
}

void SingleInstance::readLaunch(QLocalSocket* socket)
{
    QDataStream in(socket);
    in.startTransaction();
    QByteArray payload;
    in >> payload;
    if (!in.commitTransaction())
        return;
    QStringList arguments;
    QDataStream decoder(payload);
    decoder >> arguments;
    // A launch that did not wait for the answer has already gone.
    if (socket->state() == QLocalSocket::ConnectedState) {
        socket->write("ok");
        socket->flush();
        socket->disconnectFromServer();
    }
    Q_EMIT secondLaunch(arguments);
}
