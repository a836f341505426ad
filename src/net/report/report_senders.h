#pragma once

#include "core/log/log_report_sink.h"

#include <QObject>

class ClientConfig;
class EventReportSender;
class FlowReportSender;

// The logging facade's way out to the reporting service: reported log lines
// become event reports, flow-marked ones flow reports. Nothing is awaited.
class ReportSenders : public QObject, public LogReportSink {
    Q_OBJECT
public:
    explicit ReportSenders(QObject* parent = nullptr);

    void report(const QString& message) override;
    void reportflow(const CodeEvent& event, const QString& message, const QString& flowId) override;

    EventReportSender& eventSender() { return *m_event; }
    FlowReportSender& flowSender() { return *m_flow; }
    // nullptr = the process-wide configuration (both senders).
    void useConfig(ClientConfig* config);

private:
    EventReportSender* m_event;
    FlowReportSender* m_flow;
    // Set while a report is being started: a line logged synchronously on the
    // way (the configuration's first load logs) must not start another report.
    bool m_starting = false;
};

// Creates the process's report senders and hands them to Log. Called once at
// start-up, after the application object exists.
void installReportSenders();
