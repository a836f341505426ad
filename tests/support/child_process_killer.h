#pragma once

#include "platform/process_killer.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// Ends only the processes this test process started itself: its children
// whose executable has the OS file name of an image name ("Fennimar.exe").
// A test run's kills then never reach another run's streaming clients, nor
// those of a client someone runs by hand on the same machine.
class ChildProcessKiller {
public:
    // This process's children of that image name.
    static QList<qint64> childrenNamed(const QString& imageName);
    // SIGKILL to each of them; ok when at least one was ended.
    static QCoro::Task<ProcessKillResult> killChildrenNamed(QString imageName);
    // The streaming clients this process started.
    static QCoro::Task<ProcessKillResult> killOwnStreamingClients();
};
