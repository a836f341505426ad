#pragma once

#include "envelope.h"
#include "http_reply.h"
#include "http_request.h"

#include <functional>

struct SimContext;
class LoginService;
class StoreService;
class ResourceEngine;
class ProfileService;
class PushHub;
class EchoHub;
class ReportSink;
class UpdateService;

// The operator's JSON API under /sim/ (documented in README.md) and the
// operator page at /sim/. Loopback only, like every server of the simulator.
class AdminApi {
public:
    struct Parts {
        LoginService *login = nullptr;
        StoreService *store = nullptr;
        ResourceEngine *resources = nullptr;
        ProfileService *profile = nullptr;
        PushHub *push = nullptr;
        EchoHub *echo = nullptr;
        ReportSink *reports = nullptr;
        UpdateService *update = nullptr;
        std::function<void()> reset;
    };

    AdminApi(SimContext &ctx, Parts parts);

    // Returns false when the path is not an admin path.
    bool serve(const HttpRequest &request, const HttpReply &reply);

private:
    using Body = QJsonObject;
    QJsonObject state() const;
    QJsonObject config() const;
    ApiResult push(const Body &body);
    ApiResult fault(const HttpRequest &request, const Body &body);
    ApiResult upsertUser(const Body &body);
    ApiResult advance(const Body &body);
    static void send(const HttpReply &reply, const ApiResult &result);
    static QByteArray scanPage(const QString &code);

    SimContext &m_ctx;
    Parts m_parts;
};
