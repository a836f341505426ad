#pragma once

#include "core/log/log_report_sink.h"

#include <QList>
#include <QString>

// Keeps the flow reports the log facade sends while it is installed.
class ReportRecorder : public LogReportSink {
public:
    struct FlowReport {
        QString event;
        QString message;
        QString flowId;
    };

    ReportRecorder();
    ~ReportRecorder() override;

    void report(const QString& message) override;
    void reportflow(const CodeEvent& event, const QString& message, const QString& flowId) override;

    QList<FlowReport> flowReports;
};
