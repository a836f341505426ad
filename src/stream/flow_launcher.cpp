/*
 * Starts the streaming client as a child process, awaits its end, and kills it on request.
 * `launchFlow` gathers configuration, bit rate, process id and the stored port, refuses when no
 * message server matches that port, then turns the inputs into command-line options. DllMessage
 * must therefore have created its server before a launch. The shorter overloads supply the shared
 * configuration and the real process killer, while the longer ones take them from the caller.
 */
#include "stream/flow_launcher.h"

#include "core/config/client_config.h"
#include "core/flow/launch_texts.h"
#include "core/helpers/working_directory.h"
#include "core/log/log.h"
#include "core/state/global_notify.h"
#include "platform/os_file_names.h"
#include "platform/process_killer.h"
#include "stream/dll_message.h"
#include "stream/stream_options.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QProcess>

namespace {

QStringList argumentList(const FlowOptions& options)
{
    QStringList arguments;
    // A pair ("name", "a b") becomes the two arguments "-name" and "a b", so values with spaces
    // need no quoting.
    for (const auto& option : options)
        arguments << QLatin1Char('-') + option.first << option.second;
    return arguments;
}

QString quitReason(const QProcess& process)
{
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("crashed or killed: ") + process.errorString();
    return QStringLiteral("exit code %1").arg(process.exitCode());
}

// Runs the streaming client with each option name and value as separate
// arguments (never through a shell) and waits for its end.
QCoro::Task<void> runStreamingClient(FlowOptions options)
{
    QProcess process;
    process.setProgram(getDirectory() + QStringLiteral("/Fennimar-SDK/") + osFileName(QStringLiteral("Fennimar.exe")));
    process.setArguments(argumentList(options));
    process.setWorkingDirectory(getDirectory());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!co_await qCoro(process).start()) {
        Log::error(QStringLiteral("Fm quit msg:") + process.errorString());
        co_return;
    }
    // -1 waits without a time limit. A wait that timed out would end this coroutine, and
    // destroying a QProcess kills the child that still runs.
    co_await qCoro(process).waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        Log::error(QStringLiteral("Fm quit msg:") + quitReason(process));
}

// The stored port must be the running server's: the streaming client quits
// at once on a port of 0 and never reaches a port nobody serves.
bool refusedWithoutServer(const FmPortCache& bridge, const LaunchNotice& tellUser)
{
    if (DllMessage::instance().isLivingServer(bridge))
        return false;
    Log::error(QStringLiteral("launchFlow=no message server runs on port %1 (handle %2)")
                   .arg(bridge.fmListenPort)
                   .arg(bridge.fMServerhandle));
    // The notice is optional; an empty one leaves only the log entry.
    if (tellUser)
        tellUser(LaunchTexts::noMessageServerToast());
    return true;
}

} // namespace

QCoro::Task<void> launchFlow(QJsonObject body, LaunchNotice tellUser)
{
    co_await launchFlow(std::move(body), ClientConfig::shared(), std::move(tellUser));
}

QCoro::Task<void> launchFlow(QJsonObject body, ClientConfig& config, LaunchNotice tellUser)
{
    const std::optional<ConfigInfo> configInfo = co_await config.getConfigInfo();
    // Read after the await above, because a server retry can store a new port and handle while the
    // configuration loads.
    const FmPortCache bridge = DllMessage::getFMPortFromCache();
    FlowLaunchInputs inputs;
    // A configuration that cannot be had does not stop the launch; default values take its place.
    inputs.config = configInfo.value_or(ConfigInfo{});
    inputs.bitRate = GlobalNotify::instance().bitRate();
    inputs.uiPort = bridge.fmListenPort;
    inputs.parentId = QCoreApplication::applicationPid();
    inputs.streamConfig = streamConfigStep(body);
    if (refusedWithoutServer(bridge, tellUser))
        co_return;

    QString error;
    const std::optional<FlowOptions> options = buildFlowOptions(body, inputs, &error);
    if (!options) {
        Log::error(QStringLiteral("launchFlow=") + error);
        co_return;
    }
    getShellParams(*options);
    co_await runStreamingClient(*options);
}

QCoro::Task<void> killFlow(QString reason)
{
    // Passed as a callable, so the search for processes starts only after the reason has been
    // logged.
    co_await killFlow(std::move(reason), [] { return ProcessKiller::killByImageName(QStringLiteral("Fennimar.exe")); });
}

QCoro::Task<void> killFlow(QString reason, StreamingClientKiller killer)
{
    Log::info(reason);
    const ProcessKillResult result = co_await killer();
    // With the default killer this also happens when no client was running, so an error logged
    // here does not prove that one survived.
    if (!result.ok)
        Log::error(QStringLiteral("killFlow shell:") + result.error);
}
