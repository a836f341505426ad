#pragma once

#include <QCoroTask>
#include <QString>

// The outcome of a kill: ok when at least one process was ended.
struct ProcessKillResult {
    bool ok = false;
    QString error;
};

// Ends every running process of an image name ("Fennimar.exe"), whoever
// started it, by force. Windows runs `taskkill /F /IM name` with an argument
// list; elsewhere every process whose executable has the OS file name of it
// is sent SIGKILL.
class ProcessKiller {
public:
    static QCoro::Task<ProcessKillResult> killByImageName(QString imageName);
};
