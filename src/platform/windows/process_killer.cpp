/*
 * Runs `taskkill` as a child process and awaits its end; only a normal exit with code 0 counts as
 * success.
 */
#include "platform/process_killer.h"

#include <QCoroProcess>
#include <QProcess>

QCoro::Task<ProcessKillResult> ProcessKiller::killByImageName(QString imageName)
{
    QProcess process;
    process.setProgram(QStringLiteral("taskkill"));
    process.setArguments({QStringLiteral("/F"), QStringLiteral("/IM"), imageName});
    if (!co_await qCoro(process).start())
        co_return ProcessKillResult{false, QStringLiteral("taskkill cannot be run: ") + process.errorString()};
    co_await qCoro(process).waitForFinished();
    // `taskkill` also exits with a nonzero code when no process has the name, so that case returns
    // ok = false with the tool's own message.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput());
        co_return ProcessKillResult{
            false, QStringLiteral("taskkill exit code %1: %2").arg(process.exitCode()).arg(output.trimmed())};
    }
    co_return ProcessKillResult{true, QString()};
}
