#include "fresh_home.h"

FreshHome::FreshHome() = default;

QProcessEnvironment FreshHome::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The caches stay the user's (fonts among them): a first start after
    // installation is not what is measured.
    if (!environment.contains(QStringLiteral("XDG_CACHE_HOME")))
        environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           environment.value(QStringLiteral("HOME")) + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    return environment;
}
