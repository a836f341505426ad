#pragma once

#include "sim_context.h"

#include <QObject>

#include <memory>

class HttpFront;
class ApiRouter;
class AdminApi;
class StaticPages;
class LoginService;
class ProfileService;
class ResourceEngine;
class ResourceOperator;
class ZoneListing;
class AdminUsers;
class AdminOffers;
class AdminHistory;
class StoreService;
class ActivityService;
class UpdateService;
class PushHub;
class EchoHub;
class ReportSink;
struct HttpRequest;
class HttpReply;

// The whole simulated service: API server, push channel, echo endpoints and
// report sinks, all on 127.0.0.1.
class SimServer : public QObject {
    Q_OBJECT
public:
    explicit SimServer(const SimOptions& options, QObject* parent = nullptr);
    ~SimServer() override;

    // Loads scenario and state and listens; on failure returns false with *error.
    bool start(QString* error);
    // KORVI_SIM_READY {"api":..,"push":..,"echo":..,"reports":..}
    QByteArray readyLine() const;
    SimContext& context() { return *m_ctx; }

private:
    bool loadData(QString* error);
    void registerRoutes();
    void serveOther(const HttpRequest& request, const HttpReply& reply);
    void reset();
    // The server that serves the path (push channel, reports, else the API
    // and operator server) refuses connections for `ms`.
    void refuse(const QString& path, int ms);
    // Brings preparation, queues, billing and payment windows up to the clock.
    void tick();

    std::unique_ptr<SimContext> m_ctx;
    PushHub* m_push = nullptr;
    EchoHub* m_echo = nullptr;
    ReportSink* m_reports = nullptr;
    LoginService* m_login = nullptr;
    UpdateService* m_update = nullptr;
    ApiRouter* m_router = nullptr;
    HttpFront* m_api = nullptr;
    std::unique_ptr<ResourceEngine> m_resources;
    std::unique_ptr<ResourceOperator> m_resourceOperator;
    std::unique_ptr<ZoneListing> m_zoneListing;
    std::unique_ptr<ProfileService> m_profile;
    std::unique_ptr<AdminUsers> m_users;
    std::unique_ptr<AdminOffers> m_offers;
    std::unique_ptr<AdminHistory> m_history;
    std::unique_ptr<StoreService> m_store;
    std::unique_ptr<ActivityService> m_activity;
    std::unique_ptr<StaticPages> m_static;
    std::unique_ptr<AdminApi> m_admin;
};
