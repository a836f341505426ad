#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// The streaming clients that the client under test started, seen from the
// outside: the processes of this program folder's executable.
namespace streaming_clients {

struct StreamingClient {
    qint64 pid = 0;
    QStringList arguments; // without the program
};

// The streaming clients of this program folder (the working directory) that run now.
inline QList<StreamingClient> runningStreamingClients()
{
    const QString executable = QDir::current().absoluteFilePath(QStringLiteral("Fennimar-SDK/Fennimar"));
    QList<StreamingClient> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        if (QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")) != executable)
            continue;
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        QStringList arguments;
        for (const QByteArray& part : cmdline.readAll().split('\0'))
            arguments << QString::fromUtf8(part);
        arguments.removeLast(); // after the final NUL
        found << StreamingClient{pid.toLongLong(), arguments.mid(1)};
    }
    return found;
}

} // namespace streaming_clients

using streaming_clients::runningStreamingClients;
using streaming_clients::StreamingClient;
