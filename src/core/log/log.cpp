/*
 * Sends each message to the log file and the console, then to the installed report sink if the
 * call asks for it. Without a sink the local outputs still work. The sink is a bare pointer that
 * must stay alive while installed.
 */
#include "core/log/log.h"

#include "core/log/local_logger.h"
#include "core/log/log_report_sink.h"

#include <QDebug>

namespace {

LogReportSink*& installedSink()
{
    static LogReportSink* sink = nullptr;
    return sink;
}

} // namespace

void Log::setReportSink(LogReportSink* sink)
{
    installedSink() = sink;
}

void Log::info(const QString& message, const LogOptions& options)
{
    if (!message.isEmpty()) {
        LocalLogger::write(message, options.isReport, LogLevel::Info);
        console("info", message);
        if (options.isReport && installedSink())
            installedSink()->report(message);
    }
    // Outside the test for an empty message, so a flow event with no text is still reported.
    sendFlowReports(message, options);
}

void Log::error(const QString& message, bool isReport)
{
    // The suffix goes to the file only; console and report get the plain message.
    const QString suffix = isReport ? QStringLiteral("(isReport=true)") : QStringLiteral("(isReport=false)");
    LocalLogger::write(message + suffix, isReport, LogLevel::Error);
    console("error", message);
    if (isReport && installedSink())
        installedSink()->report(message);
}

void Log::trace(const QString& message)
{
    // Written at INFO level and tagged CLOUD, even when no sink is installed.
    LocalLogger::write(message, true, LogLevel::Info);
    console("trace", message);
    if (installedSink())
        installedSink()->report(message);
}

void Log::console(const char* level, const QString& message)
{
    qDebug().noquote() << level << QStringLiteral("{info: %1}").arg(message);
}

void Log::sendFlowReports(const QString& message, const LogOptions& options)
{
    // A flow report needs the flag, an event and a sink; if one is missing, nothing is sent.
    if (!options.isFlowReport || !options.flowCode || !installedSink())
        return;
    // An event with a flow id is reported twice, first with an empty id and then with its own.
    installedSink()->reportflow(*options.flowCode, message, QString());
    if (!options.flow_id.isEmpty())
        installedSink()->reportflow(*options.flowCode, message, options.flow_id);
}
