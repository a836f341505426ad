#include "streaming_client_lock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int openLockFile(const QString& name)
{
    // Close-on-exec: a streaming client started meanwhile must not inherit the lock.
    return ::open(QFile::encodeName(QDir::temp().filePath(name)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Polled rather than blocking, so a run that never lets go fails the test
// after the time-out instead of hanging it.
bool lockBefore(int fd, int operation, const QDeadlineTimer& deadline)
{
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

StreamingClientLock::StreamingClientLock(Mode mode, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    m_turn = openLockFile(QStringLiteral("halvane-tests-streaming-turn.lock"));
    m_clients = openLockFile(QStringLiteral("halvane-tests-streaming-clients.lock"));
    if (m_turn < 0 || m_clients < 0)
        return;
    // The turn file keeps a waiting exclusive holder from being starved: it
    // takes the turn first, and shared holders pass through the turn before
    // they take the clients' lock.
    const bool exclusive = mode == Mode::Exclusive;
    if (!lockBefore(m_turn, exclusive ? LOCK_EX : LOCK_SH, deadline))
        return;
    m_locked = lockBefore(m_clients, exclusive ? LOCK_EX : LOCK_SH, deadline);
    if (!exclusive)
        ::flock(m_turn, LOCK_UN);
}

StreamingClientLock::~StreamingClientLock()
{
    // Closing a file lets go of its lock.
    if (m_clients >= 0)
        ::close(m_clients);
    if (m_turn >= 0)
        ::close(m_turn);
}
