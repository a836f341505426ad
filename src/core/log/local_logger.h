#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace LogLevel {
inline constexpr QLatin1String Info{"INFO"};
inline constexpr QLatin1String Warn{"WARN"};
inline constexpr QLatin1String Error{"ERROR"};
} // namespace LogLevel

// One log file per program start under the working directory's
// "Fennimar-SDK/logs"; files of days older than the last seven are deleted.
// Every error is swallowed: logging costs at most the line.
class LocalLogger {
public:
    // Fixes the current file's path before returning; deletes old files in the background.
    static void init();
    static void initAt(const QString& directory, const QDateTime& now);

    static void write(const QString& message, bool isCloud, QLatin1String level = LogLevel::Info);

    static QString getLogLevelFormat(const QString& level, const QString& message, bool isCloud,
                                     const QDateTime& now = QDateTime::currentDateTime());
    static QString fileNameFor(const QDateTime& start);
    static QString getLogerDirectory();
    static QStringList getLast7days(const QDateTime& now = QDateTime::currentDateTime());
    // Deletes, directly inside `directory`, every "korvi-" regular file whose path has none of
    // the day texts. Folders and links are left alone.
    static void deleteOldLogs(const QString& directory, const QStringList& keptDays);
    static void delLast7daysLog();

    static QString currentFile();
};
