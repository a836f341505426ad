#pragma once

#include "api_call.h"
#include "envelope.h"
#include "http_reply.h"
#include "http_request.h"

#include <QHash>
#include <QObject>

#include <functional>

struct SimContext;

// The API server's front: applies fault switches, decodes the body, checks
// the login token and the uid it names, runs the endpoint and wraps the
// result in the envelope. Non-API paths go to the fallback handler.
class ApiRouter : public QObject {
    Q_OBJECT
public:
    enum class Auth {
        None,          // sign-in calls that ignore any login
        Optional,      // a valid login is used when present
        Required,      // a live login whose uid matches the body and header
        AllowPending,  // like Required, but a login waiting for kickuser is accepted
        Resumable,     // like Required, but a signed-out login is taken back into use
        QrCode,        // None for uid 0 (login code), Required otherwise (binding code)
    };
    using Handler = std::function<ApiResult(const ApiCall &)>;
    using Fallback = std::function<void(const HttpRequest &, const HttpReply &)>;

    static constexpr const char *kApiPrefix = "/v1/korvi/client/";

    ApiRouter(SimContext &ctx, Fallback fallback, QObject *parent = nullptr);

    void add(const QString &name, Auth auth, Handler handler);
    QStringList names() const { return m_routes.keys(); }
    void handle(const HttpRequest &request, const HttpReply &reply);

private:
    struct Route {
        Auth auth = Auth::Required;
        Handler handler;
    };
    void dispatch(const HttpRequest &request, const HttpReply &reply);
    void answer(const HttpRequest &request, const HttpReply &reply);
    // Fills call.uid/token or returns the refusal.
    std::optional<ApiResult> authenticate(Auth auth, ApiCall &call);
    static bool faultsApply(const QString &path);

    SimContext &m_ctx;
    Fallback m_fallback;
    QHash<QString, Route> m_routes;
};
