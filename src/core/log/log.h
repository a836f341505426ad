#pragma once

#include "core/log/code_event.h"

#include <QString>

#include <optional>

class LogReportSink;

struct LogOptions {
    bool isReport = true;
    bool isFlowReport = false;
    std::optional<CodeEvent> flowCode;
    QString flow_id;
};

// The one facade of all diagnostics: the log file line, the developer console,
// and (when marked) the event and flow reports. Nothing here fails its caller.
class Log {
public:
    static void info(const QString& message, const LogOptions& options = {});
    static void error(const QString& message, bool isReport = true);
    static void trace(const QString& message);

    // Installs the report senders (not owned); nullptr switches reports off.
    static void setReportSink(LogReportSink* sink);

private:
    static void console(const char* level, const QString& message);
    static void sendFlowReports(const QString& message, const LogOptions& options);
};
