/*
 * Sets up the process a target runs in: the first start() builds the application and points the
 * preferences at the temporary folder. That first call also fixes the kind, since later ones
 * return at once whatever kind they ask for.
 */
#include "fuzz_app.h"

#include "core/state/preference_store.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void discardMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
}

QTemporaryDir& privateFolder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void FuzzApp::start(Kind kind)
{
    if (QCoreApplication::instance())
        return;
    qInstallMessageHandler(&discardMessage);
    // Qt keeps references to argc and argv for the application's lifetime, so they must outlive
    // this call.
    static int argc = 1;
    static char name[] = "halvane-fuzz";
    static char* argv[] = {name, nullptr};
    if (kind == Kind::Gui) {
        // Has to be set before the constructor below, which loads the platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Reachable through the static below for the whole run: not a leak.
        static QGuiApplication* const app = new QGuiApplication(argc, argv);
        Q_UNUSED(app);
    } else {
        static QCoreApplication* const app = new QCoreApplication(argc, argv);
        Q_UNUSED(app);
    }
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    if (!privateFolder().isValid())
        std::abort();
    // The process id keeps the second name distinct between fuzz processes running at once.
    PreferenceStore::instance().useLocation(privateFolder().filePath(QStringLiteral("prefs.ini")),
                                            QStringLiteral("halvane-fuzz-%1").arg(QCoreApplication::applicationPid()));
}

QString FuzzApp::folder()
{
    return privateFolder().path();
}

QByteArray FuzzApp::bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
