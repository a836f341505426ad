#pragma once

#include "api_call.h"
#include "envelope.h"
#include "fault_table.h"
#include "http_reply.h"
#include "http_request.h"
#include "late_answers.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>
#include <utility>

struct SimContext;

// The API server's front: notes each request in the journal, applies fault
// switches, decodes the body, checks its uid, the login token and the uid it
// names, runs the endpoint and wraps the result in the envelope. Non-API
// paths go to the fallback handler.
class ApiRouter : public QObject {
    Q_OBJECT
public:
    enum class Auth {
        None,         // sign-in calls that ignore any login
        Optional,     // a valid login is used when present
        Required,     // a live login whose uid matches the body and header
        AllowPending, // like Required, but a login waiting for kickuser is accepted
        Resumable,    // like Required, but a signed-out login is taken back into use
        QrCode,       // None for uid 0 (login code), Required otherwise (binding code)
    };
    // Whether the client puts "uid" into the body: every call but the two it
    // sends without one (checkinvitecode, getinviterecord) does, and the
    // login-code request does so with 0.
    enum class BodyUid {
        Sent,   // required, an integer
        Absent, // refused
        Any,    // not looked at (no client calls it)
    };
    using Handler = std::function<ApiResult(const ApiCall&)>;
    using Fallback = std::function<void(const HttpRequest&, const HttpReply&)>;

    static constexpr const char* kApiPrefix = "/v1/korvi/client/";

    ApiRouter(SimContext& ctx, Fallback fallback, QObject* parent = nullptr);

    void add(const QString& name, Auth auth, Handler handler, BodyUid uid = BodyUid::Sent);
    QStringList names() const { return m_routes.keys(); }
    void handle(const HttpRequest& request, const HttpReply& reply);

private:
    struct Route {
        Auth auth = Auth::Required;
        BodyUid uid = BodyUid::Sent;
        Handler handler;
    };
    void answerFault(const FaultTable::Fault& fault, const HttpRequest& request, const HttpReply& reply, qint64 seq);
    // Runs the endpoint now and sends its answer `delayMs` later.
    void answerLate(int delayMs, const HttpRequest& request, const HttpReply& reply, qint64 seq);
    void dispatch(const HttpRequest& request, const HttpReply& reply, qint64 seq);
    void answer(const HttpRequest& request, const HttpReply& reply, qint64 seq);
    // The endpoint's result and the HTTP status it goes with.
    std::pair<ApiResult, int> run(const HttpRequest& request);
    static std::optional<ApiResult> bodyUidRefusal(BodyUid rule, const QJsonObject& body);
    // Fills call.uid/token or returns the refusal.
    std::optional<ApiResult> authenticate(Auth auth, ApiCall& call);
    static bool faultsApply(const QString& path);

    SimContext& m_ctx;
    Fallback m_fallback;
    LateAnswers* m_late = nullptr;
    QHash<QString, Route> m_routes;
};
