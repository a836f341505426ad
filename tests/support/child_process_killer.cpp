/*
 * Finds and kills child processes of this process by the file name of their executable, using
 * Linux's /proc. childrenNamed filters the numeric entries by parent pid and name,
 * killChildrenNamed signals what it finds, and killOwnStreamingClients fixes the name to the
 * streaming client's.
 */
#include "child_process_killer.h"

#include "platform/os_file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// The parent's pid from /proc/PID/stat; the command name in parentheses may
// hold spaces, so the fields are read after its closing one.
qint64 parentOf(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // For "42 (my app) S 17 ..." the text after ") " is "S 17 ...", so field 0 is the state and
    // field 1 the parent, 17. The last parenthesis is used because the name may contain some
    // itself.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

QString executableName(const QString& pid)
{
    // A link that can't be read gives an empty name, which matches no program.
    QString name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"))).fileName();
    if (name.endsWith(QLatin1String(" (deleted)")))
        name.chop(10);
    return name;
}

} // namespace

QList<qint64> ChildProcessKiller::childrenNamed(const QString& imageName)
{
    const QString fileName = osFileName(imageName);
    const qint64 self = ::getpid();
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && parentOf(entry) == self && executableName(entry) == fileName)
            found << pid;
    }
    return found;
}

QCoro::Task<ProcessKillResult> ChildProcessKiller::killChildrenNamed(QString imageName)
{
    const QList<qint64> pids = childrenNamed(imageName);
    if (pids.isEmpty())
        co_return ProcessKillResult{false, QStringLiteral("no child process named %1").arg(osFileName(imageName))};
    // One failed kill makes the whole result not ok, but the remaining children still get their
    // signal.
    ProcessKillResult result{true, QString()};
    for (const qint64 pid : pids) {
        // ESRCH: it ended by itself meanwhile, which is what was wanted.
        if (::kill(pid_t(pid), SIGKILL) != 0 && errno != ESRCH) {
            result.ok = false;
            result.error += QStringLiteral("kill %1: %2; ").arg(pid).arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    co_return result;
}

QCoro::Task<ProcessKillResult> ChildProcessKiller::killOwnStreamingClients()
{
    return killChildrenNamed(QStringLiteral("Fennimar.exe"));
}
