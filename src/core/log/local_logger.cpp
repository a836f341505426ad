/*
 * Writes log lines to a file named after the program's start time and clears out files of earlier
 * days. init picks the folder, hands the deletion to a pool thread and sets the path that write
 * then appends to. Until that path is set, write drops its lines. File names and the list of kept
 * days both go through dayText, and the cleanup works only while the two agree.
 */
#include "core/log/local_logger.h"

#include "core/helpers/working_directory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>

namespace {

// Holds the path shared by initAt, write and currentFile; empty means logging has not been set up.
QString& currentPath()
{
    static QString path;
    return path;
}

// Nothing is padded: month 3 and day 9 add "39" to the year. A change here also stops existing
// files from matching the kept days.
QString dayText(const QDate& date)
{
    return QString::number(date.year()) + QString::number(date.month()) + QString::number(date.day());
}

QString timestamp(const QDateTime& now)
{
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

void LocalLogger::init()
{
    // Inputs are taken here so the background deletion touches no shared state.
    const QString directory = getLogerDirectory();
    const QStringList keptDays = getLast7days();
    // Both values are captured by copy, since the task may outlive this call.
    QThreadPool::globalInstance()->start([directory, keptDays] { deleteOldLogs(directory, keptDays); });
    initAt(directory, QDateTime::currentDateTime());
}

void LocalLogger::initAt(const QString& directory, const QDateTime& now)
{
    // Creates the folder only; the file itself appears with the first line written.
    QDir().mkpath(directory);
    currentPath() = QDir::toNativeSeparators(directory + QLatin1Char('/') + fileNameFor(now));
}

QString LocalLogger::fileNameFor(const QDateTime& start)
{
    // The time is unpadded as well, so a start at 14:05:07 ends the name in "1457-log.txt".
    const QDate d = start.date();
    const QTime t = start.time();
    return QLatin1String("korvi-") + dayText(d) + QString::number(t.hour()) + QString::number(t.minute())
        + QString::number(t.second()) + QLatin1String("-log.txt");
}

QString LocalLogger::getLogerDirectory()
{
    return getDirectory() + QLatin1String("/Fennimar-SDK/logs");
}

QString LocalLogger::getLogLevelFormat(const QString& level, const QString& message, bool isCloud, const QDateTime& now)
{
    const QString tag = isCloud ? QStringLiteral("CLOUD") : QStringLiteral("LOCAL");
    const QString head = timestamp(now) + QLatin1String(" - ") + tag;
    if (level == LogLevel::Info)
        return head + QLatin1String("- [INFO]  >>> ") + message + QLatin1String(" \n");
    if (level == LogLevel::Warn)
        return head + QLatin1String(" - [WARN]  >>> ") + message + QLatin1String(" \n");
    if (level == LogLevel::Error)
        return head + QLatin1String(" - [ERROR] >>> ") + message + QLatin1String(" \n");
    // An unknown level gives an empty text, which write takes as a reason to skip the line.
    return QString();
}

void LocalLogger::write(const QString& message, bool isCloud, QLatin1String level)
{
    const QString& path = currentPath();
    if (path.isEmpty())
        return;
    const QString line = getLogLevelFormat(level, message, isCloud);
    if (line.isEmpty())
        return;
    const QString dir = QFileInfo(path).absolutePath();
    // Brings the folder back if it was removed while the program runs.
    if (!QFileInfo::exists(dir))
        QDir().mkpath(dir);
    QFile file(path);
    // Opened and closed for each line, so no line waits in an open file's buffer for a later call.
    // If opening fails, the line is lost without notice.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8());
}

QStringList LocalLogger::getLast7days(const QDateTime& now)
{
    QStringList days;
    // Starts at 0, so today is among the kept days, along with the six before it.
    for (int i = 0; i < 7; ++i)
        days << dayText(now.addMSecs(-qint64(i) * 86'400'000).date());
    return days;
}

void LocalLogger::deleteOldLogs(const QString& directory, const QStringList& keptDays)
{
    // The System flag also lists broken links, which the link test below then passes over.
    const QFileInfoList entries = QDir(directory).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        // Ours by the name: the folder's own path may contain anything.
        if (!entry.fileName().contains(QLatin1String("korvi-")))
            continue;
        // Age is judged by the day text found in the path, not by the file's modification time.
        const bool recent = std::any_of(keptDays.cbegin(), keptDays.cend(),
                                        [&path](const QString& day) { return path.contains(day); });
        // Only our own files go: a folder or a link may lead out of the log
        // folder, so neither is deleted nor followed.
        if (recent || entry.isSymLink() || !entry.isFile())
            continue;
        // The result is ignored: a file that cannot be removed stays and is tried again at the
        // next cleanup.
        QFile::remove(path);
    }
}

void LocalLogger::delLast7daysLog()
{
    // Runs in the caller's thread, unlike the cleanup started by init.
    deleteOldLogs(getLogerDirectory(), getLast7days());
}

QString LocalLogger::currentFile()
{
    return currentPath();
}
