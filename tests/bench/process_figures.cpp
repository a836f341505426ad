/*
 * Takes one snapshot of this process from two sources: /proc for memory, descriptors and threads,
 * and a walk down the QObject trees for objects and timers. The walk starts from the caller's
 * roots, the application object and the top-level widgets, and the timers are counted among the
 * objects it found.
 */
#include "process_figures.h"
#include "process_meter.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace {

int entriesIn(const QString& folder)
{
    // Without System, QDir would leave out the descriptors whose links lead to no file on disk,
    // such as sockets and pipes.
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// Every object of the trees under `roots`, each once.
QSet<QObject*> reachableObjects(const QList<QObject*>& roots)
{
    // Roots may be null, repeated or lie inside each other's trees: null is skipped and the set
    // keeps a shared object from being counted twice.
    QSet<QObject*> seen;
    QList<QObject*> pending = roots;
    while (!pending.isEmpty()) {
        QObject* object = pending.takeLast();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        pending += object->children();
    }
    return seen;
}

} // namespace

ProcessFigures ProcessFigures::sample(const QList<QObject*>& roots)
{
    QList<QObject*> all = roots;
    all << QCoreApplication::instance();
    for (QWidget* widget : QApplication::topLevelWidgets())
        all << widget;
    const QSet<QObject*> objects = reachableObjects(all);
    ProcessFigures figures;
    figures.rssKb = ProcessMeter(QCoreApplication::applicationPid()).residentBytes() / 1024;
    // The listing itself holds one descriptor open while it reads.
    figures.fds = entriesIn(QStringLiteral("/proc/self/fd")) - 1;
    figures.threads = entriesIn(QStringLiteral("/proc/self/task"));
    figures.objects = int(objects.size());
    figures.timers = int(std::count_if(objects.begin(), objects.end(),
                                       [](QObject* object) { return qobject_cast<QTimer*>(object) != nullptr; }));
    return figures;
}
