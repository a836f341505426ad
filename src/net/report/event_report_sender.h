#pragma once

#include "net/report/report_base.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <optional>

class ClientConfig;
class QNetworkAccessManager;

// The event report: one reported log line with the client's identity, posted
// as JSON text plus CRLF to report_url?name=report_name. Best effort: no
// retry; a failure is logged without being reported, so it cannot cause
// another report.
class EventReportSender : public QObject {
    Q_OBJECT
public:
    explicit EventReportSender(QObject* parent = nullptr);
    // Reports still on their way end here, cancelled.
    ~EventReportSender() override;

    // nullptr = the process-wide configuration.
    void useConfig(ClientConfig* config);
    void setTimeout(int milliseconds);

    QCoro::Task<void> report(QString message);
    // Address and base fields (accessKey, version, uid, machine_id, platform).
    QCoro::Task<std::optional<ReportBase>> getBasiConfig();

private:
    bool loadFixedValues();

    ClientConfig* m_config = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    int m_timeoutMs;
    // Taken on the first report and kept for the process.
    std::optional<QString> m_address;
    QJsonValue m_accessKey;
    QString m_version;
};
