/*
 * Installs itself as the log facade's report sink while it lives, keeping flow reports in order
 * and ignoring plain ones.
 */
#include "report_recorder.h"

#include "core/log/log.h"

ReportRecorder::ReportRecorder()
{
    Log::setReportSink(this);
}

ReportRecorder::~ReportRecorder()
{
    Log::setReportSink(nullptr);
}

void ReportRecorder::report(const QString& message)
{
    Q_UNUSED(message);
}

void ReportRecorder::reportflow(const CodeEvent& event, const QString& message, const QString& flowId)
{
    flowReports.append({event.name, message, flowId});
}
