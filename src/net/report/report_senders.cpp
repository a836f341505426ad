#include "net/report/report_senders.h"

#include "core/log/log.h"
#include "net/report/event_report_sender.h"
#include "net/report/flow_report_sender.h"

#include <QCoreApplication>

ReportSenders::ReportSenders(QObject* parent)
    : QObject(parent)
    , m_event(new EventReportSender(this))
    , m_flow(new FlowReportSender(this))
{
}

void ReportSenders::report(const QString& message)
{
    m_event->report(message);
}

void ReportSenders::reportflow(const CodeEvent& event, const QString& message, const QString& flowId)
{
    m_flow->reportflow(event, message, flowId);
}

void ReportSenders::useConfig(ClientConfig* config)
{
    m_event->useConfig(config);
    m_flow->useConfig(config);
}

void installReportSenders()
{
    static ReportSenders* senders = nullptr;
    if (senders)
        return;
    senders = new ReportSenders(QCoreApplication::instance());
    Log::setReportSink(senders);
}
