/*
 * Forwards messages to whichever sink is installed and drops them when there is none. The sink is
 * a bare pointer, so it must outlive its installation or be replaced with nullptr first.
 */
#include "core/log/crash_report.h"

#include "core/log/crash_report_sink.h"

namespace {

CrashReportSink*& installedSink()
{
    static CrashReportSink* sink = nullptr;
    return sink;
}

} // namespace

void CrashReport::setSink(CrashReportSink* sink)
{
    installedSink() = sink;
}

void CrashReport::message(const QString& message, const QString& level)
{
    if (installedSink())
        installedSink()->captureMessage(message, level);
}
