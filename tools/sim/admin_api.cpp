/*
 * Serves the operator's side of the simulator under /sim: the page and its assets, views of the
 * current state, and commands that change it. serve() tries the routes in a fixed order, parsing a
 * POST body once on the way, and returns false for what it does not answer. Most commands return
 * an ApiResult, which send() turns into JSON with an HTTP status. The work itself is done by the
 * services and callbacks in m_parts and by the shared m_ctx. Clock changes are preceded by
 * m_parts.tick(), so time already passed is settled under the old setting.
 */
#include "admin_api.h"

#include "activity_service.h"
#include "admin_history.h"
#include "admin_offers.h"
#include "admin_users.h"
#include "clock_control.h"
#include "echo_hub.h"
#include "login_service.h"
#include "push_hub.h"
#include "report_sink.h"
#include "resource_engine.h"
#include "resource_operator.h"
#include "sim_context.h"
#include "store_service.h"
#include "update_service.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// The services and callbacks in parts are used without a check, so they must be set and stay alive
// while requests are served.
AdminApi::AdminApi(SimContext& ctx, Parts parts)
    : m_ctx(ctx)
    , m_parts(std::move(parts))
{
}

// Success is told twice, by "ok" in the body and by the status. Every failure goes out as 400,
// with the finer reason in "code" and "error".
void AdminApi::send(const HttpReply& reply, const ApiResult& result)
{
    QJsonObject out = result.body;
    // insert() replaces an existing key, so an "ok" in the result's own body cannot contradict the
    // code.
    out.insert(QStringLiteral("ok"), result.code == RetCode::Ok);
    if (result.code != RetCode::Ok) {
        out.insert(QStringLiteral("code"), result.code);
        out.insert(QStringLiteral("error"), result.msg);
    }
    reply.sendJson(out, result.code == RetCode::Ok ? 200 : 400);
}

QJsonObject AdminApi::config() const
{
    // crash_dsn is put together from the sentry key and the reports port on each call, so it
    // agrees with the two values given beside it.
    return QJsonObject{
        {QStringLiteral("ports"),
         QJsonObject{{QStringLiteral("api"), m_ctx.apiPort},
                     {QStringLiteral("push"), m_ctx.pushPort},
                     {QStringLiteral("echo"), m_ctx.echoPort},
                     {QStringLiteral("reports"), m_ctx.reportsPort}}},
        {QStringLiteral("access_key"), m_ctx.options.accessKey},
        {QStringLiteral("sentry_key"), m_ctx.sentryKey},
        {QStringLiteral("crash_dsn"),
         QStringLiteral("http://%1@127.0.0.1:%2/1").arg(m_ctx.sentryKey).arg(m_ctx.reportsPort)},
        {QStringLiteral("cipher_key"), m_ctx.cipherKey},
        {QStringLiteral("invite_marker"), m_ctx.inviteMarker},
        {QStringLiteral("time_scale"), m_ctx.options.timeScale},
        {QStringLiteral("state_file"), m_ctx.stateFile.path()},
        {QStringLiteral("fixed_captcha"), m_ctx.options.fixedCaptcha},
    };
}

QJsonObject AdminApi::state() const
{
    // Collected from the services on each call, nothing is cached. sim_time_ms is the time of the
    // clock's Queue lane.
    return QJsonObject{{QStringLiteral("users"), m_parts.users->describeAll()},
                       {QStringLiteral("qr_codes"), m_parts.login->pendingQrCodes()},
                       {QStringLiteral("sms_codes"), m_parts.login->smsCodes()},
                       {QStringLiteral("payments"), m_parts.store->pendingPayments()},
                       {QStringLiteral("push_connections"), m_parts.push->connections()},
                       {QStringLiteral("zones"), m_parts.resources->zonesState()},
                       {QStringLiteral("update"), m_parts.update->describe()},
                       {QStringLiteral("offers"), m_parts.offers->describe()},
                       {QStringLiteral("faults"), m_ctx.faults.list()},
                       {QStringLiteral("echo"), m_parts.echo->endpoints()},
                       {QStringLiteral("clock"), ClockControl::describe(m_ctx.clock)},
                       {QStringLiteral("sim_time_ms"), m_ctx.clock.nowMs(SimClock::Lane::Queue)}};
}

ApiResult AdminApi::pushEvent(qint64 uid, int type)
{
    // SHUTDOWN also ends the resource and KICK the logins, as the service would.
    if (type == PushHub::kShutdown) {
        // A user who is unknown or holds no resource falls through to the plain push at the end.
        // With a resource held, the release is the whole action and the reply has no "sent" count.
        const UserRecord* u = m_ctx.state.user(uid);
        if (u && ResourceEngine::holdsResource(u->resState)) {
            m_parts.resourceOperator->operate(
                {{QStringLiteral("uid"), uid}, {QStringLiteral("action"), QStringLiteral("release")}});
            return ApiResult::ok();
        }
    } else if (type == PushHub::kKick) {
        // The logins end and are committed before the event is pushed, so a client that reacts at
        // once finds its session already gone.
        m_ctx.state.sessions().endAllOf(uid);
        m_ctx.commit();
    }
    return ApiResult::ok({{QStringLiteral("sent"), m_parts.push->push(uid, type)}});
}

// {"uid","type"}: an event (1/"SHUTDOWN", 2/"KICK", any other number as it
// is); {"uid","cmdid"?,"message"}: that envelope with `message` as given;
// {"uid","raw"}: the text frame as given; {"drop":true}: close every connection.
ApiResult AdminApi::push(const Body& body)
{
    // Checked first because it concerns every connection and needs no uid.
    if (body.value(QStringLiteral("drop")).toBool())
        return ApiResult::ok({{QStringLiteral("dropped"), m_parts.push->dropAll()}});
    // A missing or non-numeric uid reads as 0 and is refused.
    const qint64 uid = body.value(QStringLiteral("uid")).toInteger();
    if (uid <= 0)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("uid is required"));
    // The order sets the priority: "raw" wins over "message", and "message" over "type". Only
    // strings count, so a number under "raw" is passed over, while an empty string is sent.
    if (body.value(QStringLiteral("raw")).isString())
        return ApiResult::ok(
            {{QStringLiteral("sent"), m_parts.push->pushText(uid, body.value(QStringLiteral("raw")).toString())}});
    const int cmdid = body.value(QStringLiteral("cmdid")).toInt(PushHub::kMessage);
    if (body.value(QStringLiteral("message")).isString()) {
        const QString frame = PushHub::envelope(cmdid, body.value(QStringLiteral("message")).toString());
        return ApiResult::ok({{QStringLiteral("sent"), m_parts.push->pushText(uid, frame)}});
    }
    const QJsonValue t = body.value(QStringLiteral("type"));
    // A word gives 0 here and is matched by name below: "KICK" starts as 0 and becomes kKick. A
    // number yields an empty toString(), so neither name can match it.
    int type = t.isDouble() ? t.toInt() : 0;
    if (t.toString() == QLatin1String("SHUTDOWN"))
        type = PushHub::kShutdown;
    if (t.toString() == QLatin1String("KICK"))
        type = PushHub::kKick;
    // Tells a 0 sent as a number, which is allowed, from a missing type or an unknown word, which
    // is refused.
    if (type == 0 && !t.isDouble())
        return ApiResult::fail(RetCode::BadRequest,
                               QStringLiteral("type (a number, SHUTDOWN or KICK), message or raw is required"));
    // Under another cmdid only the text is sent; the release and the ending of logins in pushEvent
    // happen just for kMessage.
    if (cmdid != PushHub::kMessage)
        return ApiResult::ok({{QStringLiteral("sent"),
                               m_parts.push->pushText(uid, PushHub::envelope(cmdid, PushHub::eventText(type)))}});
    return pushEvent(uid, type);
}

ApiResult AdminApi::fault(const HttpRequest& request, const Body& body)
{
    // Stands before the GET and add cases so that a POST with "clear" is not taken for a new
    // fault. The path comes from the query for DELETE, whose body serve() does not parse, and from
    // the body otherwise.
    if (request.method == "DELETE" || body.value(QStringLiteral("clear")).toBool()) {
        const QString path = request.method == "DELETE"
            ? request.query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded)
            : body.value(QStringLiteral("path")).toString();
        m_ctx.faults.clear(path);
        return ApiResult::ok({{QStringLiteral("faults"), m_ctx.faults.list()}});
    }
    if (request.method == "GET")
        return ApiResult::ok({{QStringLiteral("faults"), m_ctx.faults.list()}});
    const QString error = m_ctx.faults.add(body);
    if (!error.isEmpty())
        return ApiResult::fail(RetCode::BadRequest, error);
    // A refusal does not wait for a matching call: it is logged and handed to m_parts.refuse with
    // its path and duration at once. The reply names it under "refusing", beside the remaining
    // list.
    if (const auto refusal = m_ctx.faults.takeRefusal()) {
        m_ctx.log.add(QStringLiteral("fault"),
                      {{QStringLiteral("path"), refusal->path}, {QStringLiteral("fault"), refusal->toJson()}});
        m_parts.refuse(refusal->path, refusal->refuseMs);
        return ApiResult::ok(
            {{QStringLiteral("faults"), m_ctx.faults.list()}, {QStringLiteral("refusing"), refusal->toJson()}});
    }
    return ApiResult::ok({{QStringLiteral("faults"), m_ctx.faults.list()}});
}

ApiResult AdminApi::clock(const HttpRequest& request, const Body& body)
{
    if (request.method != "POST")
        return ApiResult::ok(ClockControl::describe(m_ctx.clock));
    // Bring everything up to the old speeds before they change.
    m_parts.tick();
    return ClockControl::configure(m_ctx.clock, body);
}

ApiResult AdminApi::advance(const Body& body)
{
    // The first tick settles the time up to now, the second lets the services act on the jump
    // before the reply goes out. A state read right after the reply therefore shows the result.
    // The second tick also runs when the advance is refused.
    m_parts.tick();
    const ApiResult result = ClockControl::advance(m_ctx.clock, body);
    m_parts.tick();
    return result;
}

// GET ?since=SEQ&path=NAME lists the journal; DELETE empties it.
QJsonObject AdminApi::requests(const HttpRequest& request)
{
    // Clearing comes first, so the reply to a DELETE shows the emptied journal.
    if (request.method == "DELETE")
        m_ctx.journal.clear();
    // A missing or unreadable "since" counts as 0.
    const qint64 since = request.query.queryItemValue(QStringLiteral("since")).toLongLong();
    const QString path = request.query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
    return {{QStringLiteral("requests"), m_ctx.journal.since(since, path)}};
}

// What a phone would open from the QR code: a button that scans it as a new
// WeChat user (existing users scan from the operator page).
QByteArray AdminApi::scanPage(const QString& code)
{
    // The code is placed both in the page text and in a single-quoted script string inside an
    // attribute. toHtmlEscaped() leaves single quotes alone, and one would end that string early,
    // so they are dropped: a'b becomes ab.
    const QString safe = code.toHtmlEscaped().remove(QLatin1Char('\''));
    // The button posts just the code to /sim/scan and reads the "ok" and "error" fields that
    // send() writes, so renaming those breaks this page.
    return (QStringLiteral("<!doctype html><html lang=\"zh\"><head><meta charset=\"utf-8\"><title>扫码</title></head>"
                           "<body style=\"font-family:sans-serif;margin:40px\"><h1>模拟扫码</h1><p>二维码 ")
            + safe
            + QStringLiteral("</p><button onclick=\"fetch('/sim/scan',{method:'POST',body:JSON.stringify({code:'")
            + safe
            + QStringLiteral("'})}).then(r=>r.json()).then(j=>{document.getElementById('r').textContent=j.ok?'"
                             "已确认登录':j.error})\">"
                             "确认登录</button><p id=\"r\"></p></body></html>"))
        .toUtf8();
}

// The operator page and its script and style sheet.
bool AdminApi::servePage(const QString& path, const HttpReply& reply)
{
    // Built once, on the first call. The paths starting with ":/" are Qt resources compiled into
    // the program, and /sim works with or without the last slash.
    static const QHash<QString, QPair<QString, QByteArray>> files{
        {QStringLiteral("/sim"), {QStringLiteral(":/sim/operator.html"), "text/html; charset=utf-8"}},
        {QStringLiteral("/sim/"), {QStringLiteral(":/sim/operator.html"), "text/html; charset=utf-8"}},
        {QStringLiteral("/sim/operator.js"), {QStringLiteral(":/sim/operator.js"), "text/javascript; charset=utf-8"}},
        {QStringLiteral("/sim/operator.css"), {QStringLiteral(":/sim/operator.css"), "text/css; charset=utf-8"}},
    };
    const auto it = files.constFind(path);
    if (it == files.cend())
        return false;
    QFile file(it->first);
    // A resource that cannot be opened counts as not served, so serve() goes on to its other
    // routes.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    reply.send(200, it->second, file.readAll());
    return true;
}

// Returns false only for an unknown name, which lets serve() try the actions next. Some names here
// also change things: DELETE empties the reports, and POST configures echo or update.
bool AdminApi::serveRead(const QString& what, const HttpRequest& request, const HttpReply& reply)
{
    const bool post = request.method == "POST";
    if (what == QLatin1String("state")) {
        reply.sendJson(state());
    } else if (what == QLatin1String("config")) {
        reply.sendJson(config());
    } else if (what == QLatin1String("reports")) {
        // Emptied before the list is read, so a DELETE answers with what is left afterwards.
        if (request.method == "DELETE")
            m_parts.reports->clear();
        reply.sendJson(m_parts.reports->received());
    } else if (what == QLatin1String("events")) {
        const qint64 since = request.query.queryItemValue(QStringLiteral("since")).toLongLong();
        reply.sendJson({{QStringLiteral("events"), m_ctx.log.since(since)}});
    } else if (what == QLatin1String("requests")) {
        reply.sendJson(requests(request));
    } else if (what == QLatin1String("sms")) {
        const QString phone = request.query.queryItemValue(QStringLiteral("phone"));
        QJsonArray codes;
        for (const auto& v : m_parts.login->smsCodes())
            if (phone.isEmpty() || v.toObject().value(QStringLiteral("phone")).toString() == phone)
                codes.append(v);
        // "codes" holds the matches, or all codes without a phone, and "code" is the last of them:
        // 1111 then 2222 gives 2222. With no match it is null.
        reply.sendJson({{QStringLiteral("codes"), codes},
                        {QStringLiteral("code"),
                         codes.isEmpty() ? QJsonValue() : codes.last().toObject().value(QStringLiteral("code"))}});
    } else if (what == QLatin1String("echo")) {
        // Any method but POST leaves the error empty and just lists the endpoints; a POST lists
        // them after the change. The body is parsed again because only the raw request is passed
        // in, and an empty one becomes an empty object.
        const QString error = post ? m_parts.echo->configure(QJsonDocument::fromJson(request.body).object())
                                   : QString();
        send(reply,
             error.isEmpty() ? ApiResult::ok({{QStringLiteral("endpoints"), m_parts.echo->endpoints()}})
                             : ApiResult::fail(RetCode::BadRequest, error));
    } else if (what == QLatin1String("update")) {
        const QString error = post ? m_parts.update->configure(QJsonDocument::fromJson(request.body).object())
                                   : QString();
        send(reply,
             error.isEmpty() ? ApiResult::ok(m_parts.update->describe()) : ApiResult::fail(RetCode::BadRequest, error));
    } else {
        return false;
    }
    return true;
}

bool AdminApi::serveAction(const QString& what, const Body& body, const HttpReply& reply)
{
    using Action = std::function<ApiResult(const Body&)>;
    // Built on each call, not static like the page table, because the lambdas capture this; a
    // static table would stay tied to the first AdminApi.
    const QHash<QString, Action> actions{
        {QStringLiteral("scan"), [this](const Body& b) { return m_parts.login->scan(b); }},
        {QStringLiteral("pay"), [this](const Body& b) { return m_parts.store->pay(b); }},
        {QStringLiteral("push"), [this](const Body& b) { return push(b); }},
        {QStringLiteral("resource"), [this](const Body& b) { return m_parts.resourceOperator->operate(b); }},
        {QStringLiteral("zone"), [this](const Body& b) { return m_parts.resourceOperator->configureZone(b); }},
        {QStringLiteral("users"), [this](const Body& b) { return m_parts.users->upsert(b); }},
        {QStringLiteral("checkin"), [this](const Body& b) { return m_parts.activity->setCheckin(b); }},
        {QStringLiteral("invitees"), [this](const Body& b) { return m_parts.activity->addInvitees(b); }},
        {QStringLiteral("history"), [this](const Body& b) { return m_parts.history->add(b); }},
        {QStringLiteral("gift"), [this](const Body& b) { return m_parts.offers->setGift(b); }},
        {QStringLiteral("mall"), [this](const Body& b) { return m_parts.offers->setMall(b); }},
        {QStringLiteral("cdkey"), [this](const Body& b) { return m_parts.offers->addExchangeCode(b); }},
        {QStringLiteral("advance"), [this](const Body& b) { return advance(b); }},
        {QStringLiteral("reset"),
         [this](const Body&) {
             m_parts.reset();
             return ApiResult::ok();
         }},
    };
    const auto it = actions.constFind(what);
    if (it == actions.cend())
        return false;
    // The action has finished by the time send() writes the reply.
    send(reply, (*it)(body));
    return true;
}

// True means a reply was sent, even if it reports an error; false leaves the request to the
// caller.
bool AdminApi::serve(const HttpRequest& request, const HttpReply& reply)
{
    const QString p = request.path;
    // Comes before the prefix test, which the bare path /sim would fail for lack of a closing
    // slash.
    if (request.method == "GET" && servePage(p, reply))
        return true;
    if (!p.startsWith(QLatin1String("/sim/")))
        return false;
    if (p.startsWith(QLatin1String("/sim/qr/")) && request.method == "GET") {
        // "/sim/qr/" has 8 characters, so /sim/qr/abc gives the code abc.
        reply.send(200, "text/html; charset=utf-8", scanPage(p.mid(8)));
        return true;
    }
    QJsonObject body;
    // An empty or blank body is allowed and stands for {}, so commands without arguments need not
    // send one. Broken JSON, or an array, is answered with 400 here and reaches no command.
    if (request.method == "POST" && !request.body.trimmed().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject()) {
            send(reply, ApiResult::fail(RetCode::BadRequest, QStringLiteral("body must be a JSON object")));
            return true;
        }
        body = doc.object();
    }
    // Drops the 5 characters of "/sim/": /sim/state becomes state.
    const QString what = p.mid(5);
    // fault and clock behave differently by method, so they get the whole request and are handled
    // apart from the action table, which sees only the body.
    if (what == QLatin1String("fault")) {
        send(reply, fault(request, body));
        return true;
    }
    if (what == QLatin1String("clock")) {
        send(reply, clock(request, body));
        return true;
    }
    if (serveRead(what, request, reply))
        return true;
    // Actions need POST, so opening /sim/pay or /sim/reset with GET changes nothing and returns
    // false.
    return request.method == "POST" && serveAction(what, body, reply);
}
