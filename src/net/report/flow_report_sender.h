#pragma once

#include "core/log/code_event.h"
#include "net/report/report_base.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class ClientConfig;
class QNetworkAccessManager;

// The flow report: one step of a flow in the flow analytics' layout, posted as
// JSON to report_flow_url?topic=0<reportflow_name>. Best effort and silent:
// a failure is swallowed without a log line.
class FlowReportSender : public QObject {
    Q_OBJECT
public:
    explicit FlowReportSender(QObject* parent = nullptr);
    // Reports still on their way end here, cancelled.
    ~FlowReportSender() override;

    // nullptr = the process-wide configuration.
    void useConfig(ClientConfig* config);
    void setTimeout(int milliseconds);

    // An empty flowId sends the default "0_" + client flow id; an empty
    // message sends the event's description.
    QCoro::Task<void> reportflow(CodeEvent event, QString message, QString flowId = QString());
    // Address and every field but event and desc, with the current time and
    // the stored user id.
    QCoro::Task<std::optional<ReportBase>> getflowBasiConfig();

    static QString defaultFlowId();

private:
    ClientConfig* m_config = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    int m_timeoutMs;
    std::optional<QString> m_address; // taken on the first report and kept
};
