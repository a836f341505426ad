#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

// The outcome of one `reg` command: exit code and standard output.
struct RegCommandResult {
    int exitCode = 1;
    QString standardOutput;
};

// Runs the system's `reg` command with an argument list (never through a shell).
// On Windows this is reg.exe; elsewhere a file-backed store answers `query` and
// `add` with the same output and exit codes, so callers parse one format.
class RegistryCommand {
public:
    static QCoro::Task<RegCommandResult> run(QStringList arguments);
};
