/*
 * Answers `reg query` and `reg add` from an INI file instead of a Windows registry. `run` picks
 * the handler by the first argument, ignoring case; both handlers check the argument layout and
 * build the same settings key, so a value added is found by a later query. Another verb or an
 * empty list gives the default result, exit code 1 without text.
 */
#include "platform/registry_command.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The stand-in keeps the machine-wide values in the user's config folder.
QString storePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return dir + QLatin1String("/halvane/registry.ini");
}

QString settingsKey(const QString& keyPath, const QString& valueName)
{
    // QSettings separates groups with a slash: key `HKLM\Software\X` with value name `Y` becomes
    // `HKLM/Software/X/Y`.
    QString path = keyPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path + QLatin1Char('/') + valueName;
}

RegCommandResult query(const QStringList& args)
{
    // reg query KEY /v NAME
    if (args.size() != 4 || args.at(2).compare(QLatin1String("/v"), Qt::CaseInsensitive) != 0)
        return {1, QString()};
    QSettings store(storePath(), QSettings::IniFormat);
    // An unreadable store fills the error text, while a value that is merely absent gives exit
    // code 1 with the error left empty.
    if (store.status() != QSettings::NoError)
        return {1, QString(), QStringLiteral("cannot read ") + storePath()};
    const QString key = settingsKey(args.at(1), args.at(3));
    if (!store.contains(key))
        return {1, QString()};
    QString keyName = args.at(1);
    // Only the printed name gets the long hive form, as `reg` prints it; the lookup above used the
    // key as given.
    if (keyName.startsWith(QLatin1String("HKLM"), Qt::CaseInsensitive))
        keyName = QLatin1String("HKEY_LOCAL_MACHINE") + keyName.mid(4);
    const QString out = QLatin1String("\r\n") + keyName + QLatin1String("\r\n    ") + args.at(3)
        + QLatin1String("    REG_SZ    ") + store.value(key).toString() + QLatin1String("\r\n\r\n");
    return {0, out};
}

RegCommandResult add(const QStringList& args)
{
    // reg add KEY /v NAME /t REG_SZ /d DATA /f
    if (args.size() != 9 || args.at(2) != QLatin1String("/v") || args.at(4) != QLatin1String("/t")
        || args.at(5) != QLatin1String("REG_SZ") || args.at(6) != QLatin1String("/d"))
        return {1, QString()};
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    QSettings store(storePath(), QSettings::IniFormat);
    store.setValue(settingsKey(args.at(1), args.at(3)), args.at(7));
    // Writes the file now, so that the status check below can see a failed write.
    store.sync();
    if (store.status() != QSettings::NoError)
        return {1, QString()};
    return {0, QStringLiteral("The operation completed successfully.\r\n")};
}

} // namespace

QCoro::Task<RegCommandResult> RegistryCommand::run(QStringList arguments)
{
    if (arguments.isEmpty())
        co_return RegCommandResult{};
    const QString verb = arguments.first().toLower();
    if (verb == QLatin1String("query"))
        co_return query(arguments);
    if (verb == QLatin1String("add"))
        co_return add(arguments);
    co_return RegCommandResult{};
}
