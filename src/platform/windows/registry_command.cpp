/*
 * Runs `reg` as a child process and returns its exit code and standard output. A nonzero exit code
 * is passed on with an empty error; the error text is filled when the process does not start,
 * finish or exit normally.
 */
#include "platform/registry_command.h"

#include <QCoroProcess>
#include <QProcess>

QCoro::Task<RegCommandResult> RegistryCommand::run(QStringList arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral("reg"));
    process.setArguments(arguments);
    const bool started = co_await qCoro(process).start();
    if (!started)
        co_return RegCommandResult(1, QString(), process.errorString());
    const bool finished = co_await qCoro(process).waitForFinished();
    if (!finished || process.exitStatus() != QProcess::NormalExit)
        co_return RegCommandResult(1, QString(), process.errorString());
    co_return RegCommandResult(process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()));
}
