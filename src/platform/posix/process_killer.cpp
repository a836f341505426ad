/*
 * Finds processes by scanning /proc and sends SIGKILL to those whose executable file name equals
 * the OS form of the image name. The pids are gathered first, then signalled one by one; a failed
 * kill is added to the error text and the loop goes on.
 */
#include "platform/process_killer.h"

#include "platform/os_file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// The executable's file name; the short command name when the link cannot be read.
QString executableName(const QString& pid)
{
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"));
    if (!target.isEmpty()) {
        QString name = QFileInfo(target).fileName();
        // Linux appends this suffix of ten characters to the link when the file was deleted or
        // replaced under a running process; without the cut such a process would not match.
        if (name.endsWith(QLatin1String(" (deleted)")))
            name.chop(10);
        return name;
    }
    QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    // The kernel ends comm with a newline, which would defeat the exact name comparison.
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

QList<pid_t> processesNamed(const QString& fileName)
{
    QList<pid_t> found;
    const pid_t self = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const pid_t pid = pid_t(entry.toInt(&isPid));
        // Entries such as "self" are not numbers and are skipped, and this process is left out
        // even if its own name matches.
        if (isPid && pid != self && executableName(entry) == fileName)
            found << pid;
    }
    return found;
}

} // namespace

QCoro::Task<ProcessKillResult> ProcessKiller::killByImageName(QString imageName)
{
    const QString fileName = osFileName(imageName);
    const QList<pid_t> pids = processesNamed(fileName);
    if (pids.isEmpty())
        co_return ProcessKillResult{false, QStringLiteral("no process named %1").arg(fileName)};
    ProcessKillResult result{true, QString()};
    for (const pid_t pid : pids) {
        // ESRCH: it ended by itself meanwhile, which is what was wanted.
        if (::kill(pid, SIGKILL) != 0 && errno != ESRCH) {
            result.ok = false;
            result.error += QStringLiteral("kill %1: %2; ").arg(pid).arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    co_return result;
}
