#pragma once

#include "client_world.h"

#include "core/config/client_config.h"
#include "core/log/log_report_sink.h"
#include "net/request/request_feedback.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

// Records the toasts the request layer shows.
class RecordingFeedback : public RequestFeedback {
public:
    void showError(const QString& message) override { toasts << message; }
    QStringList toasts;
};

// Records what Log hands to the report senders.
class RecordingReportSink : public LogReportSink {
public:
    struct Flow {
        QString event;
        QString message;
        QString flowId;
    };
    void report(const QString& message) override { reports << message; }
    void reportflow(const CodeEvent& event, const QString& message, const QString& flowId) override
    {
        flows.append({event.name, message, flowId});
    }
    QStringList reports;
    QList<Flow> flows;
};

// A loopback port with nothing listening (for refused connections).
quint16 closedPort();

// Waits until none of the given report senders' requests is on its way. A
// sender deleted with a request in flight leaves that request's coroutine
// waiting for ever (its reply goes without finishing), so a test lets its
// reports land before the senders go.
bool settleReports(const QObject& senders, int timeoutMs = 10000);

// One test's client world with a configuration of its own pointing at the
// given servers, and the recording sink installed in Log.
class NetTestEnv {
public:
    struct Urls {
        QString server;
        QString ws;
        QString report;
        QString reportFlow;
    };
    static constexpr const char* accessKey = "test-access";
    static constexpr const char* clientKey = "CK1";

    explicit NetTestEnv(const Urls& urls, const QJsonObject& overrides = {});
    ~NetTestEnv();

    ClientConfig& config() { return *m_config; }
    QString logText() const;
    // Stores a login as the root controller does.
    void logIn(qint64 uid, const QString& token);
    void logOut();

    RecordingFeedback feedback;
    RecordingReportSink sink;

private:
    ClientWorld m_world;
    std::unique_ptr<ClientConfig> m_config;
};
