#pragma once

#include <QList>
#include <QtGlobal>

class QObject;

// What a soak run watches of its own process: resident memory (VmRSS of
// /proc/self/status), open file descriptors (/proc/self/fd), threads
// (/proc/self/task), and the QTimer objects and all QObjects found by walking
// the object trees down from qApp, every top-level widget and the given
// roots (the process-wide singletons). Timers without a reachable owner, and
// Qt's internal single-shot timers, are not counted.
struct ProcessFigures {
    qint64 rssKb = 0;
    int fds = 0;
    int threads = 0;
    int timers = 0;
    int objects = 0;

    static ProcessFigures sample(const QList<QObject*>& roots);
};
