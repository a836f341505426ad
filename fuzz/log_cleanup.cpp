// The log folder's clean-up reading the names it finds. Input lines: the log
// folder's own name, then one entry per line: "d:" makes a folder (holding a
// file), "l:" a link to a file outside the folder, anything else a file.
// Whatever the names, only "korvi-" files directly inside the folder may go,
// and every such file whose path names none of the kept days does go.
#include "support/fuzz_app.h"

#include "core/log/local_logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

enum class EntryKind { File, Folder, Link };

struct Entry {
    EntryKind kind;
    QString name;
};

constexpr qsizetype maxEntries = 64;

// A single path component the file system takes (a name of at most 255 bytes).
QString componentOf(QString text)
{
    text.replace(QLatin1Char('/'), QLatin1Char('_')).remove(QChar(0));
    while (text.toUtf8().size() > 200)
        text.chop(1);
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        return {};
    return text;
}

Entry entryOf(const QString& line)
{
    if (line.startsWith(QLatin1String("d:")))
        return {EntryKind::Folder, componentOf(line.mid(2))};
    if (line.startsWith(QLatin1String("l:")))
        return {EntryKind::Link, componentOf(line.mid(2))};
    return {EntryKind::File, componentOf(line)};
}

[[noreturn]] void fail(const char* what, const QString& path)
{
    std::fprintf(stderr, "log clean-up: %s: %s\n", what, qPrintable(path));
    std::abort();
}

// Joined by hand: QDir takes a name starting with ':' for a resource path.
QString pathIn(const QDir& folder, const QString& name)
{
    return folder.path() + QLatin1Char('/') + name;
}

bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

bool make(const QDir& folder, const Entry& entry, const QString& outside)
{
    const QString path = pathIn(folder, entry.name);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return false;
    switch (entry.kind) {
    case EntryKind::Folder:
        return QDir().mkdir(path) && touch(path + QStringLiteral("/korvi-inner.txt"));
    case EntryKind::Link:
        return QFile::link(outside, path);
    case EntryKind::File:
        // A name the file system refuses is no entry.
        return touch(path);
    }
    return false;
}

bool namesKeptDay(const QString& path, const QStringList& keptDays)
{
    return std::any_of(keptDays.cbegin(), keptDays.cend(), [&path](const QString& day) { return path.contains(day); });
}

void checkAfterCleanUp(const QDir& folder, const QList<Entry>& made, const QStringList& keptDays)
{
    for (const Entry& entry : made) {
        const QString path = pathIn(folder, entry.name);
        const bool present = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
        if (entry.kind == EntryKind::Folder && !QFileInfo::exists(path + QStringLiteral("/korvi-inner.txt")))
            fail("a file inside a folder went", path);
        if (entry.kind != EntryKind::File) {
            if (!present)
                fail("a folder or link went", path);
            continue;
        }
        // Hidden names (".korvi-...") are never ours: the clean-up does not list them.
        const bool ours = entry.name.contains(QLatin1String("korvi-")) && !entry.name.startsWith(QLatin1Char('.'));
        const bool old = !namesKeptDay(QFileInfo(path).absoluteFilePath(), keptDays);
        if (present && ours && old)
            fail("an old log file stayed", path);
        if (!present && !(ours && old))
            fail("a file that is no old log file went", path);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp::start();
    const QStringList lines = QString::fromUtf8(FuzzApp::bytes(data, size)).split(QLatin1Char('\n'));
    const QString folderName = componentOf(lines.value(0));
    const QDir base(FuzzApp::folder());
    const QString outside = base.filePath(QStringLiteral("korvi-20200101-log.txt"));
    if (!touch(outside))
        fail("cannot write", outside);
    const QString runPath = base.filePath(QStringLiteral("run"));
    QDir(runPath).removeRecursively();
    const QDir folder(runPath + QLatin1Char('/') + (folderName.isEmpty() ? QStringLiteral("logs") : folderName));
    if (!folder.mkpath(QStringLiteral(".")))
        std::abort();

    QList<Entry> made;
    for (qsizetype i = 1; i < lines.size() && made.size() < maxEntries; ++i) {
        const Entry entry = entryOf(lines[i]);
        if (!entry.name.isEmpty() && make(folder, entry, outside))
            made.append(entry);
    }
    const QStringList keptDays = LocalLogger::getLast7days(QDateTime(QDate(2024, 11, 15), QTime(9, 7, 2)));
    LocalLogger::deleteOldLogs(folder.path(), keptDays);
    checkAfterCleanUp(folder, made, keptDays);
    if (!QFileInfo::exists(outside))
        fail("the file outside the folder went", outside);
    return 0;
}
