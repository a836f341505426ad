#pragma once

#include <QString>

// Where crash reports go: the crash-report client. Until one is installed,
// crash reports go nowhere.
class CrashReportSink {
public:
    virtual ~CrashReportSink() = default;
    virtual void captureMessage(const QString& message, const QString& level) = 0;
};
