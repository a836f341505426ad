#include "platform/registry_command.h"

#include <QCoroProcess>
#include <QProcess>

QCoro::Task<RegCommandResult> RegistryCommand::run(QStringList arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral("reg"));
    process.setArguments(arguments);
    RegCommandResult result;
    const bool started = co_await qCoro(process).start();
    if (!started)
        co_return result;
    co_await qCoro(process).waitForFinished();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
    result.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    co_return result;
}
