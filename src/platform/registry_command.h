#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <utility>

// The outcome of one `reg` command: exit code and standard output. `error`
// says why the command could not run at all (not started, crashed); it is
// empty when the command ran, whatever its exit code.
struct RegCommandResult {
    RegCommandResult(int code = 1, QString output = QString(), QString failure = QString())
        : exitCode(code)
        , standardOutput(std::move(output))
        , error(std::move(failure))
    {
    }

    int exitCode;
    QString standardOutput;
    QString error;
};

// Runs the system's `reg` command with an argument list (never through a shell).
// On Windows this is reg.exe; elsewhere a file-backed store answers `query` and
// `add` with the same output and exit codes, so callers parse one format.
class RegistryCommand {
public:
    static QCoro::Task<RegCommandResult> run(QStringList arguments);
};
