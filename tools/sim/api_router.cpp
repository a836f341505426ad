#include "api_router.h"

#include "sim_context.h"

#include <QJsonDocument>
#include <QTimer>

ApiRouter::ApiRouter(SimContext &ctx, Fallback fallback, QObject *parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_fallback(std::move(fallback))
{
}

void ApiRouter::add(const QString &name, Auth auth, Handler handler)
{
    m_routes.insert(name, Route{auth, std::move(handler)});
}

bool ApiRouter::faultsApply(const QString &path)
{
    return !path.startsWith(QLatin1String("/sim/")) && path != QLatin1String("/sim")
           && !path.startsWith(QLatin1String("/static/"));
}

void ApiRouter::handle(const HttpRequest &request, const HttpReply &reply)
{
    const auto fault = faultsApply(request.path) ? m_ctx.faults.take(request.path) : std::nullopt;
    if (!fault) {
        dispatch(request, reply);
        return;
    }
    m_ctx.log.add(QStringLiteral("fault"), {{QStringLiteral("path"), request.path}, {QStringLiteral("fault"), fault->toJson()}});
    switch (fault->kind) {
    case FaultTable::Kind::Status:
        reply.send(fault->status, "text/plain; charset=utf-8", "simulated failure");
        break;
    case FaultTable::Kind::NotJson:
        reply.send(200, "text/html; charset=utf-8", "<html><body>502 Bad Gateway</body></html>");
        break;
    case FaultTable::Kind::Code:
        reply.sendJson(Envelope::wrap(ApiResult::fail(fault->code, fault->msg)));
        break;
    case FaultTable::Kind::Close:
        reply.abort();
        break;
    case FaultTable::Kind::Body: {
        QJsonObject answer = Envelope::wrap(ApiResult::ok());
        if (fault->body.isNull())
            answer.remove(QStringLiteral("body"));
        else
            answer.insert(QStringLiteral("body"), fault->body);
        reply.sendJson(answer);
        break;
    }
    case FaultTable::Kind::Delay:
        QTimer::singleShot(fault->delayMs, this, [this, request, reply]() {
            if (reply.alive())
                dispatch(request, reply);
        });
        break;
    }
}

void ApiRouter::dispatch(const HttpRequest &request, const HttpReply &reply)
{
    if (request.path.startsWith(QLatin1String(kApiPrefix)))
        answer(request, reply);
    else
        m_fallback(request, reply);
}

void ApiRouter::answer(const HttpRequest &request, const HttpReply &reply)
{
    const QString name = request.path.mid(int(qstrlen(kApiPrefix)));
    const auto route = m_routes.constFind(name);
    if (route == m_routes.cend()) {
        reply.sendJson(Envelope::wrap(ApiResult::fail(RetCode::NoSuchPath, QStringLiteral("接口不存在"))), 404);
        return;
    }
    if (request.method != "POST") {
        reply.sendJson(Envelope::wrap(ApiResult::fail(RetCode::BadRequest, QStringLiteral("请使用POST请求"))), 405);
        return;
    }
    QJsonParseError pe{};
    const QJsonDocument doc = request.body.trimmed().isEmpty() ? QJsonDocument(QJsonObject()) : QJsonDocument::fromJson(request.body, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        reply.sendJson(Envelope::wrap(ApiResult::fail(RetCode::BadRequest, QStringLiteral("请求体不是有效的JSON对象"))));
        return;
    }
    ApiCall call{name, doc.object(), 0, QString(), QString::fromUtf8(request.header("machineid")), request};
    ApiResult result;
    if (const auto refusal = authenticate(route->auth, call))
        result = *refusal;
    else
        result = route->handler(call);
    reply.sendJson(Envelope::wrap(result));
}

std::optional<ApiResult> ApiRouter::authenticate(Auth auth, ApiCall &call)
{
    if (auth == Auth::QrCode)
        auth = call.body.value(QStringLiteral("uid")).toInteger() != 0 ? Auth::Required : Auth::None;
    if (auth == Auth::None)
        return std::nullopt;

    QString token = QString::fromUtf8(call.request.header("authorization")).trimmed();
    if (token.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive))
        token = token.mid(7).trimmed();
    if (auth == Auth::Resumable)
        m_ctx.state.sessions().resume(token);
    const auto *session = m_ctx.state.sessions().find(token);
    const bool pendingOk = auth == Auth::AllowPending;
    const bool usable = session && m_ctx.state.user(session->uid)
                        && (session->state == SessionBook::State::Live
                            || (pendingOk && session->state == SessionBook::State::Pending));
    if (!usable) {
        if (auth == Auth::Optional)
            return std::nullopt;
        if (session && session->state == SessionBook::State::Replaced)
            return ApiResult::fail(RetCode::Replaced, QStringLiteral("您的账号已在其他设备登录"));
        return ApiResult::fail(RetCode::NotLoggedIn, QStringLiteral("用户未登录，请重新登录"));
    }
    // The login names the user; a uid in the header or body must agree.
    const QByteArray headerUid = call.request.header("uid").trimmed();
    const QJsonValue bodyUid = call.body.value(QStringLiteral("uid"));
    const bool headerDisagrees = !headerUid.isEmpty() && headerUid.toLongLong() != session->uid;
    const bool bodyDisagrees = !bodyUid.isUndefined() && bodyUid.toVariant().toLongLong() != session->uid;
    if (headerDisagrees || bodyDisagrees)
        return ApiResult::fail(RetCode::UidMismatch, QStringLiteral("用户身份不一致，请重新登录"));
    call.uid = session->uid;
    call.token = token;
    m_ctx.state.sessions().touch(token, SimContext::realEpochMs());
    return std::nullopt;
}
