#pragma once

#include "envelope.h"
#include "http_reply.h"
#include "http_request.h"

#include <functional>

struct SimContext;
class LoginService;
class StoreService;
class ResourceEngine;
class ResourceOperator;
class ProfileService;
class ActivityService;
class AdminUsers;
class AdminOffers;
class AdminHistory;
class PushHub;
class EchoHub;
class ReportSink;
class UpdateService;

// The operator's JSON API under /sim/ (documented in README.md) and the
// operator page at /sim/. Loopback only, like every server of the simulator.
class AdminApi {
public:
    struct Parts {
        LoginService* login = nullptr;
        StoreService* store = nullptr;
        ResourceEngine* resources = nullptr;
        ResourceOperator* resourceOperator = nullptr;
        ActivityService* activity = nullptr;
        AdminUsers* users = nullptr;
        AdminOffers* offers = nullptr;
        AdminHistory* history = nullptr;
        PushHub* push = nullptr;
        EchoHub* echo = nullptr;
        ReportSink* reports = nullptr;
        UpdateService* update = nullptr;
        std::function<void()> reset;
        std::function<void()> tick; // brings queues, billing and orders up to the clock
        // Stops the server that serves the path listening for that long.
        std::function<void(const QString& path, int ms)> refuse;
    };

    AdminApi(SimContext& ctx, Parts parts);

    // Returns false when the path is not an admin path.
    bool serve(const HttpRequest& request, const HttpReply& reply);

private:
    using Body = QJsonObject;
    QJsonObject state() const;
    QJsonObject config() const;
    ApiResult push(const Body& body);
    ApiResult pushEvent(qint64 uid, int type);
    ApiResult fault(const HttpRequest& request, const Body& body);
    ApiResult clock(const HttpRequest& request, const Body& body);
    ApiResult advance(const Body& body);
    QJsonObject requests(const HttpRequest& request);
    bool serveRead(const QString& what, const HttpRequest& request, const HttpReply& reply);
    bool serveAction(const QString& what, const Body& body, const HttpReply& reply);
    static bool servePage(const QString& path, const HttpReply& reply);
    static void send(const HttpReply& reply, const ApiResult& result);
    static QByteArray scanPage(const QString& code);

    SimContext& m_ctx;
    Parts m_parts;
};
