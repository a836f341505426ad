/*
 * Reads the files of one process under /proc afresh at each call and picks single values out of
 * their text. Nothing is cached, so a process that ends between two calls simply yields the
 * failure value of the method asked.
 */
#include "process_meter.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// A file that cannot be opened, as when the process has ended, gives an empty array, which the
// callers turn into 0, -1 or no match.
QByteArray readProc(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

ProcessMeter::ProcessMeter(qint64 pid)
    : m_pid(pid)
{
}

qint64 ProcessMeter::residentBytes() const
{
    return statusBytes("VmRSS:");
}

qint64 ProcessMeter::peakResidentBytes() const
{
    return statusBytes("VmHWM:");
}

// A "kB" line of /proc/<pid>/status, in bytes.
qint64 ProcessMeter::statusBytes(const QByteArray& field) const
{
    const QByteArray status = readProc(QStringLiteral("/proc/%1/status").arg(m_pid));
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith(field))
            continue;
        // The line's tabs and runs of blanks shrink to single blanks first: "VmRSS:   2048 kB"
        // splits into three parts, and 2048 * 1024 gives 2097152 bytes.
        const QList<QByteArray> fields = line.simplified().split(' ');
        return fields.size() >= 2 ? fields.at(1).toLongLong() * 1024 : 0;
    }
    return 0;
}

double ProcessMeter::cpuSeconds() const
{
    const QByteArray stat = readProc(QStringLiteral("/proc/%1/stat").arg(m_pid));
    // The command name may hold blanks: the fields are counted after its ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after ')'.
    if (fields.size() < 13)
        return -1;
    // The cut text starts at field 3, so index 11 is field 14 and index 12 is field 15. At 100
    // ticks a second, 250 ticks come out as 2.5 seconds.
    const double ticks = double(fields.at(11).toLongLong() + fields.at(12).toLongLong());
    return ticks / double(sysconf(_SC_CLK_TCK));
}

QList<qint64> ProcessMeter::childrenNamed(const QString& name) const
{
    QList<qint64> found;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(m_pid));
    // The kernel lists children under the thread that started them, so every thread's list has to
    // be read.
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray children = readProc(tasks.filePath(task) + QStringLiteral("/children"));
        for (const QByteArray& child : children.simplified().split(' ')) {
            if (child.isEmpty())
                continue;
            // The kernel keeps at most 15 bytes of a command name, so a longer `name` finds
            // nothing.
            const QByteArray command = readProc(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child)));
            if (QString::fromUtf8(command).trimmed() == name)
                found.append(child.toLongLong());
        }
    }
    return found;
}
