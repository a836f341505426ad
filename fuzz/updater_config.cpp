// The updater's configuration file (updater/config.json in the program
// folder), as the client reads it at start.
#include "support/fuzz_app.h"

#include "net/update/self_update.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp::start();
    // The program folder is the working directory.
    if (QDir::currentPath() != FuzzApp::folder()
        && (!QDir().mkpath(FuzzApp::folder() + QStringLiteral("/updater")) || !QDir::setCurrent(FuzzApp::folder())))
        std::abort();
    QFile file(SelfUpdate::updaterConfigPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    SelfUpdate::checkUpdaterVersion();
    return 0;
}
