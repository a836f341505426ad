/*
 * Reads the current directory and confirms it is a real folder before handing it out.
 */
#include "core/helpers/working_directory.h"

#include "core/log/log.h"

#include <QDir>
#include <QFileInfo>

QString getDirectory()
{
    const QString path = QDir::currentPath();
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        // When LocalLogger::init gets here on its first run, no log file is set yet, so this line
        // reaches only the console and report sink.
        Log::error(QStringLiteral("getDirectory:") + QStringLiteral("working directory cannot be read"));
        return QStringLiteral("/");
    }
    return path;
}
