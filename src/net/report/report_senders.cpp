/*
 * Hands messages from the logging side to the event and flow senders and registers itself as the
 * sink of Log. Both entry points share m_starting, so a message that arrives while either sender
 * is still starting is dropped, not queued.
 */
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
    if (m_starting)
        return;
    m_starting = true;
    // Returns at the coroutine's first real wait, so the flag covers the synchronous start and not
    // the whole post.
    m_event->report(message);
    m_starting = false;
}

void ReportSenders::reportflow(const CodeEvent& event, const QString& message, const QString& flowId)
{
    if (m_starting)
        return;
    m_starting = true;
    m_flow->reportflow(event, message, flowId);
    m_starting = false;
}

void ReportSenders::useConfig(ClientConfig* config)
{
    m_event->useConfig(config);
    m_flow->useConfig(config);
}

void installReportSenders()
{
    static ReportSenders* senders = nullptr;
    // A repeated call changes nothing; the first senders stay installed.
    if (senders)
        return;
    senders = new ReportSenders(QCoreApplication::instance());
    Log::setReportSink(senders);
}
