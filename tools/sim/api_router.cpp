/*
 * Takes a request from the journal through the fault switches to an endpoint or the fallback.
 * handle() gives exempt paths straight to the fallback; the others get a sequence number that
 * stays with the request so its answer can be journalled under it. A fault replaces the answer or
 * puts it off; without one, dispatch() separates API paths from the rest. run() does the
 * endpoint's work without touching the reply, so answer() can send the result at once and
 * answerLate() can hold it back.
 */
#include "api_router.h"

#include "sim_context.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

ApiRouter::ApiRouter(SimContext& ctx, Fallback fallback, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_fallback(std::move(fallback))
    , m_late(new LateAnswers(ctx.log, this))
{
    // The fault table keeps this callback, so it holds a QPointer, which turns null once the
    // LateAnswers object is gone. Clearing a fault releases the answers held for its path.
    m_ctx.faults.onClear([late = QPointer<LateAnswers>(m_late)](const QString& path) {
        if (late)
            late->release(path);
    });
}

// Adding a name a second time replaces its earlier route.
void ApiRouter::add(const QString& name, Auth auth, Handler handler, BodyUid uid)
{
    m_routes.insert(name, Route{auth, uid, std::move(handler)});
}

bool ApiRouter::faultsApply(const QString& path)
{
    // The operator's page, the pictures and what a browser asks for by itself.
    return !path.startsWith(QLatin1String("/sim/")) && path != QLatin1String("/sim")
        && !path.startsWith(QLatin1String("/static/")) && path != QLatin1String("/favicon.ico");
}

void ApiRouter::handle(const HttpRequest& request, const HttpReply& reply)
{
    // The operator's side is neither journalled nor faulted.
    if (!faultsApply(request.path)) {
        m_fallback(request, reply);
        return;
    }
    // Noted before the fault is taken, so requests that end in a fault are in the journal too.
    const qint64 seq = m_ctx.journal.received(request);
    const auto fault = m_ctx.faults.take(request.path);
    if (!fault) {
        dispatch(request, reply, seq);
        return;
    }
    m_ctx.log.add(QStringLiteral("fault"),
                  {{QStringLiteral("path"), request.path}, {QStringLiteral("fault"), fault->toJson()}});
    m_ctx.journal.faulted(seq, fault->toJson().value(QStringLiteral("kind")).toString());
    answerFault(*fault, request, reply, seq);
}

void ApiRouter::answerFault(const FaultTable::Fault& fault, const HttpRequest& request, const HttpReply& reply,
                            qint64 seq)
{
    switch (fault.kind) {
    case FaultTable::Kind::Status:
        reply.send(fault.status, "text/plain; charset=utf-8", "simulated failure");
        m_ctx.journal.answered(seq, fault.status);
        break;
    case FaultTable::Kind::NotJson:
        // The HTTP status is 200, so a caller notices the failure only when it parses the body.
        reply.send(200, "text/html; charset=utf-8", "<html><body>502 Bad Gateway</body></html>");
        m_ctx.journal.answered(seq, 200);
        break;
    // The failure is in the envelope alone; HTTP still says 200, and the journal gets both codes.
    case FaultTable::Kind::Code:
        reply.sendJson(Envelope::wrap(ApiResult::fail(fault.code, fault.msg)));
        m_ctx.journal.answered(seq, 200, fault.code);
        break;
    // No answer goes out, so none is journalled.
    case FaultTable::Kind::Close:
    case FaultTable::Kind::Refuse: // the server stops listening instead; never taken per request
        reply.abort();
        break;
    case FaultTable::Kind::Cut:
        reply.sendCut(200, "application/json; charset=utf-8",
                      QJsonDocument(Envelope::wrap(ApiResult::ok())).toJson(QJsonDocument::Compact));
        m_ctx.journal.answered(seq, 200);
        break;
    case FaultTable::Kind::Body: {
        QJsonObject answer = Envelope::wrap(ApiResult::ok());
        // The endpoint isn't run. Null drops the body key altogether instead of sending it as
        // null.
        if (fault.body.isNull())
            answer.remove(QStringLiteral("body"));
        else
            answer.insert(QStringLiteral("body"), fault.body);
        reply.sendJson(answer);
        m_ctx.journal.answered(seq, 200, RetCode::Ok);
        break;
    }
    case FaultTable::Kind::Delay:
        // The endpoint runs after the wait, and not at all if the caller has gone by then; Late
        // runs it first. The request and reply are captured by value because the references end
        // with this call, and the timer is dropped if the router is destroyed.
        QTimer::singleShot(fault.delayMs, this, [this, request, reply, seq]() {
            if (reply.alive())
                dispatch(request, reply, seq);
        });
        break;
    case FaultTable::Kind::Late:
        answerLate(fault.delayMs, request, reply, seq);
        break;
    }
}

void ApiRouter::answerLate(int delayMs, const HttpRequest& request, const HttpReply& reply, qint64 seq)
{
    // Only API answers can be kept back; the other paths write their answers
    // themselves, so there it is a delay.
    if (!request.path.startsWith(QLatin1String(kApiPrefix))) {
        QTimer::singleShot(delayMs, this, [this, request, reply]() {
            if (reply.alive())
                m_fallback(request, reply);
        });
        return;
    }
    // What the endpoint did stands now, whether or not the caller is still
    // there to read the answer.
    const auto [result, status] = run(request);
    // Journalled when the result is known, not when it is sent.
    m_ctx.journal.answered(seq, status, result.code);
    m_late->hold(reply, Envelope::wrap(result), status, request.path, seq, delayMs);
}

// The fallback doesn't get seq, so the router journals no answer for those paths.
void ApiRouter::dispatch(const HttpRequest& request, const HttpReply& reply, qint64 seq)
{
    if (request.path.startsWith(QLatin1String(kApiPrefix)))
        answer(request, reply, seq);
    else
        m_fallback(request, reply);
}

void ApiRouter::answer(const HttpRequest& request, const HttpReply& reply, qint64 seq)
{
    const auto [result, status] = run(request);
    reply.sendJson(Envelope::wrap(result), status);
    m_ctx.journal.answered(seq, status, result.code);
}

std::pair<ApiResult, int> ApiRouter::run(const HttpRequest& request)
{
    // The prefix is cut off unchecked, so callers must have tested for it:
    // "/v1/korvi/client/getinviterecord" gives "getinviterecord".
    const QString name = request.path.mid(int(qstrlen(kApiPrefix)));
    const auto route = m_routes.constFind(name);
    // An unknown name gets 404 whatever the method, and a known one gets 405 unless called by
    // POST. Later refusals go out with HTTP 200 and their code in the envelope.
    if (route == m_routes.cend())
        return {ApiResult::fail(RetCode::NoSuchPath, QStringLiteral("接口不存在")), 404};
    if (request.method != "POST")
        return {ApiResult::fail(RetCode::BadRequest, QStringLiteral("请使用POST请求")), 405};
    QJsonParseError pe{};
    // An empty body counts as {}. That branch never fills pe, so pe has to start zeroed for the
    // check below.
    const QJsonDocument doc = request.body.trimmed().isEmpty() ? QJsonDocument(QJsonObject())
                                                               : QJsonDocument::fromJson(request.body, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return {ApiResult::fail(RetCode::BadRequest, QStringLiteral("请求体不是有效的JSON对象")), 200};
    // Checked before the login, so a badly formed body gets this refusal even without a valid
    // token.
    if (const auto refusal = bodyUidRefusal(route->uid, doc.object()))
        return {*refusal, 200};
    ApiCall call{name, doc.object(), 0, QString(), QString::fromUtf8(request.header("machineid")), request};
    if (const auto refusal = authenticate(route->auth, call))
        return {*refusal, 200};
    return {route->handler(call), 200};
}

std::optional<ApiResult> ApiRouter::bodyUidRefusal(BodyUid rule, const QJsonObject& body)
{
    // A null uid is still a uid that was sent: Absent refuses it as present, Sent because it is no
    // number. Sent also turns away 1.5, which toInteger(-1) makes -1, but lets 0 pass.
    const QJsonValue uid = body.value(QStringLiteral("uid"));
    if (rule == BodyUid::Absent && !uid.isUndefined())
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：此接口不接受uid"));
    // The client always writes the user id it holds as an integer, 0 when
    // nobody is logged in.
    if (rule == BodyUid::Sent && (!uid.isDouble() || uid.toInteger(-1) < 0))
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：缺少uid或uid不是整数"));
    return std::nullopt;
}

std::optional<ApiResult> ApiRouter::authenticate(Auth auth, ApiCall& call)
{
    // Settled first, so that the code below sees either None or Required: uid 0 needs no login,
    // uid 7 does.
    if (auth == Auth::QrCode)
        auth = call.body.value(QStringLiteral("uid")).toInteger() != 0 ? Auth::Required : Auth::None;
    if (auth == Auth::None)
        return std::nullopt;

    QString token = QString::fromUtf8(call.request.header("authorization")).trimmed();
    if (token.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive))
        token = token.mid(7).trimmed();
    // Has to come before find(), so that the state tested below is the one after resuming.
    if (auth == Auth::Resumable)
        m_ctx.state.sessions().resume(token);
    const auto* session = m_ctx.state.sessions().find(token);
    const bool pendingOk = auth == Auth::AllowPending;
    // A session whose user is no longer in the state counts as no login.
    const bool usable = session && m_ctx.state.user(session->uid)
        && (session->state == SessionBook::State::Live || (pendingOk && session->state == SessionBook::State::Pending));
    if (!usable) {
        // Comes before the Replaced test, so an Optional call with a replaced login goes on as uid
        // 0 instead of being refused.
        if (auth == Auth::Optional)
            return std::nullopt;
        if (session && session->state == SessionBook::State::Replaced)
            return ApiResult::fail(RetCode::Replaced, QStringLiteral("您的账号已在其他设备登录"));
        return ApiResult::fail(RetCode::NotLoggedIn, QStringLiteral("用户未登录，请重新登录"));
    }
    // The login names the user; a uid in the header or body must agree.
    const QByteArray headerUid = call.request.header("uid").trimmed();
    const QJsonValue bodyUid = call.body.value(QStringLiteral("uid"));
    // Header text that is not a number reads as 0 and so disagrees with a nonzero session uid. An
    // Optional call with a usable login is held to this as well.
    const bool headerDisagrees = !headerUid.isEmpty() && headerUid.toLongLong() != session->uid;
    const bool bodyDisagrees = !bodyUid.isUndefined() && bodyUid.toVariant().toLongLong() != session->uid;
    if (headerDisagrees || bodyDisagrees)
        return ApiResult::fail(RetCode::UidMismatch, QStringLiteral("用户身份不一致，请重新登录"));
    // Filled in only after the last check, so a refused call keeps uid 0 and doesn't touch its
    // session.
    call.uid = session->uid;
    call.token = token;
    m_ctx.state.sessions().touch(token, SimContext::realEpochMs());
    return std::nullopt;
}
