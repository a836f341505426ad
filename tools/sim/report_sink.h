#pragma once

#include "http_reply.h"
#include "http_request.h"

#include <QJsonArray>
#include <QObject>

class HttpFront;
struct SimContext;

// The reporting endpoints: POST /report (event reports), POST /flowreport
// (flow reports) and the crash-report store and envelope endpoints
// POST /api/<project>/store/ and /api/<project>/envelope/, which need the
// simulator's key in X-Sentry-Auth (or ?sentry_key=). Bodies are kept
// byte for byte as received.
class ReportSink : public QObject {
    Q_OBJECT
public:
    explicit ReportSink(SimContext& ctx, QObject* parent = nullptr);

    quint16 listen(quint16 port);
    // Whether a fault's path names one of these endpoints.
    static bool servesPath(const QString& path);
    // Connections are refused for `ms` (see HttpFront::refuseFor).
    void refuseFor(int ms);
    void liftRefusal();
    QJsonObject received() const;
    void clear();

private:
    void handle(const HttpRequest& request, const HttpReply& reply);
    void handleCrash(const HttpRequest& request, const HttpReply& reply, const QString& project);
    bool keyAccepted(const HttpRequest& request) const;
    static QJsonObject entry(const HttpRequest& request);

    SimContext& m_ctx;
    HttpFront* m_front;
    QJsonArray m_events;
    QJsonArray m_flows;
    QJsonArray m_crashes;
    int m_crashesRefused = 0;
};
