/*
 * Builds a temporary program folder that behaves like the built one but reads its own
 * configuration. The constructor does all the work, and the first copy, link or file that fails
 * leaves the object invalid; the temporary folder goes with the object.
 */
#include "program_folder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

ProgramFolder::ProgramFolder(const QString& dist, const QJsonObject& fields)
{
    m_valid = m_dir.isValid() && build(dist, fields);
}

bool ProgramFolder::build(const QString& dist, const QJsonObject& fields)
{
    const QDir from(dist);
    const QDir to(m_dir.path());
    if (!QFile::copy(from.filePath(QStringLiteral("halvane")), to.filePath(QStringLiteral("halvane"))))
        return false;
    // Both folders must exist before the links and the configuration are placed in them.
    to.mkpath(QStringLiteral("static"));
    to.mkpath(QStringLiteral("Fennimar-SDK/logs"));
    for (const QString& linked :
         {QStringLiteral("fmmsg.so"), QStringLiteral("Fennimar-SDK/Fennimar"), QStringLiteral("updater")}) {
        if (!QFile::link(from.filePath(linked), to.filePath(linked)))
            return false;
    }
    QFile shipped(from.filePath(QStringLiteral("static/config.json")));
    if (!shipped.open(QIODevice::ReadOnly))
        return false;
    // Keys in `fields` replace the shipped ones of the same name or are added; the other shipped
    // keys stay.
    QJsonObject config = QJsonDocument::fromJson(shipped.readAll()).object();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        config.insert(it.key(), it.value());
    QFile written(to.filePath(QStringLiteral("static/config.json")));
    return written.open(QIODevice::WriteOnly) && written.write(QJsonDocument(config).toJson()) > 0;
}
