/*
 * Builds a throwaway program folder in a temporary directory, so a client started there has its
 * own configuration and logs. The constructor runs all steps and stops at the first failure, which
 * isReady then reports. The folder disappears with the object, so the object must outlive the
 * client.
 */
#include "private_program_folder.h"

#include "client_process.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <filesystem>

PrivateProgramFolder::PrivateProgramFolder(const QJsonObject& configFields)
{
    m_ready = m_dir.isValid() && build(configFields);
}

bool PrivateProgramFolder::build(const QJsonObject& configFields)
{
    const QString dist = ClientProcess::distDir();
    if (dist.isEmpty())
        return false;
    const QDir here(m_dir.path());
    // The subfolders come first: the links and the configuration written later need them to exist.
    if (!here.mkpath(QStringLiteral("static")) || !here.mkpath(QStringLiteral("Fennimar-SDK/logs")))
        return false;
    if (!placeClient(dist + QStringLiteral("/halvane"), here.filePath(QStringLiteral("halvane"))))
        return false;
    for (const char* part : {"fmmsg.so", "Fennimar-SDK/Fennimar", "updater"}) {
        const QString name = QLatin1String(part);
        // Checked separately, because a symbolic link can be made to a missing target.
        if (!QFile::exists(dist + QLatin1Char('/') + name)
            || !QFile::link(dist + QLatin1Char('/') + name, here.filePath(name)))
            return false;
    }
    return writeConfig(configFields);
}

bool PrivateProgramFolder::placeClient(const QString& built, const QString& placed)
{
    // A hard link where the file system allows it: the binary is large.
    std::error_code error;
    // With the error_code overload a failure, such as a link across file systems, does not throw
    // but leads to the copy.
    std::filesystem::create_hard_link(built.toStdString(), placed.toStdString(), error);
    return !error || QFile::copy(built, placed);
}

bool PrivateProgramFolder::writeConfig(const QJsonObject& configFields) const
{
    QFile shipped(ClientProcess::distDir() + QStringLiteral("/static/config.json"));
    if (!shipped.open(QIODevice::ReadOnly))
        return false;
    QJsonObject config = QJsonDocument::fromJson(shipped.readAll()).object();
    // A given field replaces the shipped one of the same name; the others stay as shipped.
    for (auto it = configFields.begin(); it != configFields.end(); ++it)
        config.insert(it.key(), it.value());
    QFile out(QDir(m_dir.path()).filePath(QStringLiteral("static/config.json")));
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(QJsonDocument(config).toJson()) > 0;
}

QString PrivateProgramFolder::logDir() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Fennimar-SDK/logs"));
}

QString PrivateProgramFolder::logText() const
{
    QString text;
    const QDir logs(logDir());
    // Files are joined in name order, and one that cannot be opened is skipped.
    for (const QString& name : logs.entryList({QStringLiteral("korvi-*-log.txt")}, QDir::Files, QDir::Name)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}
