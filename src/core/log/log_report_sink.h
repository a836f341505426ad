#pragma once

#include "core/log/code_event.h"

#include <QString>

// Where reported log lines go: the event report and the flow report senders.
// Until one is installed, reports go nowhere.
class LogReportSink {
public:
    virtual ~LogReportSink() = default;
    virtual void report(const QString& message) = 0;
    // An empty flowId means the sender's own default flow id.
    virtual void reportflow(const CodeEvent& event, const QString& message, const QString& flowId) = 0;
};
