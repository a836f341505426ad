// Stand-in for the external updater: reports what it was given to work with
// (its configuration and the downloaded archive) and exits with 0. It replaces
// nothing. Run from the program folder, like the client starts it.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

QDir updaterFolder()
{
    // Our files sit beside the program, whatever the working directory is.
    return QDir(QCoreApplication::applicationDirPath());
}

void reportConfig(QTextStream& out, const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("config.json"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out << "updater: no config.json at " << path << Qt::endl;
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        out << "updater: config.json unreadable: " << error.errorString() << Qt::endl;
        return;
    }
    out << "updater: config " << QString::fromUtf8(document.toJson(QJsonDocument::Compact)) << Qt::endl;
}

void reportArchive(QTextStream& out, const QDir& folder)
{
    const QFileInfo archive(folder.filePath(QStringLiteral("download/halvane.zip")));
    if (!archive.exists()) {
        out << "updater: no archive at " << archive.filePath() << Qt::endl;
        return;
    }
    out << "updater: archive " << archive.filePath() << " " << archive.size() << " bytes" << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QDir folder = updaterFolder();
    out << "updater: started in " << QDir::currentPath() << " with " << (argc - 1) << " arguments" << Qt::endl;
    reportConfig(out, folder);
    reportArchive(out, folder);
    out << "updater: nothing to replace in this build, exiting" << Qt::endl;
    return 0;
}
