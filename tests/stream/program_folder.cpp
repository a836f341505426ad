/*
 * Sets up the process for the stream tests: the working directory and a preference file apart from
 * the client's own. Files are checked before the directory changes, so a missing one leaves it as
 * it was.
 */
#include "program_folder.h"

#include "core/state/preference_store.h"
#include "platform/os_file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

bool enterProgramFolder(QString* error)
{
    const QString dist = qEnvironmentVariable("HALVANE_DIST_DIR");
    const QStringList needed = {osFileName(QStringLiteral("fmmsg.dll")),
                                QStringLiteral("Fennimar-SDK/") + osFileName(QStringLiteral("Fennimar.exe"))};
    for (const QString& file : needed) {
        // With an empty dist the path would start at the root, hence the first test.
        if (dist.isEmpty() || !QFileInfo::exists(dist + QLatin1Char('/') + file)) {
            *error = QStringLiteral("HALVANE_DIST_DIR (\"%1\") lacks %2").arg(dist, file);
            return false;
        }
    }
    return QDir::setCurrent(dist);
}

void usePrivatePreferences(const QTemporaryDir& dir)
{
    PreferenceStore::instance().useLocation(dir.filePath(QStringLiteral("preferences.ini")),
                                            QStringLiteral("halvane-stream-tests"));
}
