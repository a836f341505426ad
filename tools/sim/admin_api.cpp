#include "admin_api.h"

#include "echo_hub.h"
#include "login_service.h"
#include "profile_service.h"
#include "push_hub.h"
#include "report_sink.h"
#include "resource_engine.h"
#include "sim_context.h"
#include "store_service.h"
#include "update_service.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

AdminApi::AdminApi(SimContext &ctx, Parts parts)
    : m_ctx(ctx)
    , m_parts(std::move(parts))
{
}

void AdminApi::send(const HttpReply &reply, const ApiResult &result)
{
    QJsonObject out = result.body;
    out.insert(QStringLiteral("ok"), result.code == RetCode::Ok);
    if (result.code != RetCode::Ok) {
        out.insert(QStringLiteral("code"), result.code);
        out.insert(QStringLiteral("error"), result.msg);
    }
    reply.sendJson(out, result.code == RetCode::Ok ? 200 : 400);
}

QJsonObject AdminApi::config() const
{
    return QJsonObject{
        {QStringLiteral("ports"), QJsonObject{{QStringLiteral("api"), m_ctx.apiPort}, {QStringLiteral("push"), m_ctx.pushPort},
                                              {QStringLiteral("echo"), m_ctx.echoPort}, {QStringLiteral("reports"), m_ctx.reportsPort}}},
        {QStringLiteral("access_key"), m_ctx.options.accessKey},
        {QStringLiteral("sentry_key"), m_ctx.sentryKey},
        {QStringLiteral("crash_dsn"), QStringLiteral("http://%1@127.0.0.1:%2/1").arg(m_ctx.sentryKey).arg(m_ctx.reportsPort)},
        {QStringLiteral("cipher_key"), m_ctx.cipherKey},
        {QStringLiteral("invite_marker"), m_ctx.inviteMarker},
        {QStringLiteral("time_scale"), m_ctx.clock.scale()},
        {QStringLiteral("state_file"), m_ctx.stateFile.path()},
        {QStringLiteral("fixed_captcha"), m_ctx.options.fixedCaptcha},
    };
}

QJsonObject AdminApi::state() const
{
    QJsonArray users;
    for (const auto &u : m_ctx.state.users()) {
        QJsonObject r = m_parts.profile->recordOf(u.uid);
        r.insert(QStringLiteral("live_login"), m_ctx.state.sessions().hasLive(u.uid));
        r.insert(QStringLiteral("push_connected"), m_parts.push->connected(u.uid));
        r.insert(QStringLiteral("invite_code"), u.inviteCode);
        r.insert(QStringLiteral("orders"), int(u.orders.size()));
        r.insert(QStringLiteral("costs"), int(u.costs.size()));
        users.append(r);
    }
    return QJsonObject{{QStringLiteral("users"), users},
                       {QStringLiteral("qr_codes"), m_parts.login->pendingQrCodes()},
                       {QStringLiteral("sms_codes"), m_parts.login->smsCodes()},
                       {QStringLiteral("payments"), m_parts.store->pendingPayments()},
                       {QStringLiteral("push_connections"), m_parts.push->connections()},
                       {QStringLiteral("zones"), m_parts.resources->zonesState()},
                       {QStringLiteral("update"), m_parts.update->describe()},
                       {QStringLiteral("faults"), m_ctx.faults.list()},
                       {QStringLiteral("sim_time_ms"), m_ctx.clock.nowMs()}};
}

ApiResult AdminApi::push(const Body &body)
{
    if (body.value(QStringLiteral("drop")).toBool())
        return ApiResult::ok({{QStringLiteral("dropped"), m_parts.push->dropAll()}});
    const qint64 uid = body.value(QStringLiteral("uid")).toInteger();
    const QJsonValue t = body.value(QStringLiteral("type"));
    int type = t.toInt(0);
    if (t.toString() == QLatin1String("SHUTDOWN")) type = PushHub::kShutdown;
    if (t.toString() == QLatin1String("KICK")) type = PushHub::kKick;
    if (uid <= 0 || (type != PushHub::kShutdown && type != PushHub::kKick))
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("uid and type (1/SHUTDOWN or 2/KICK) are required"));
    // A pushed shutdown also ends the resource, as the service would.
    if (type == PushHub::kShutdown) {
        const UserRecord *u = m_ctx.state.user(uid);
        if (u && u->resState != ResourceEngine::kFree && u->resState != ResourceEngine::kError)
            m_parts.resources->operate({{QStringLiteral("uid"), uid}, {QStringLiteral("action"), QStringLiteral("release")}});
        else
            m_parts.push->push(uid, type);
    } else {
        m_ctx.state.sessions().endAllOf(uid);
        m_ctx.commit();
        m_parts.push->push(uid, type);
    }
    return ApiResult::ok();
}

ApiResult AdminApi::fault(const HttpRequest &request, const Body &body)
{
    if (request.method == "DELETE" || body.value(QStringLiteral("clear")).toBool()) {
        const QString path = request.method == "DELETE" ? request.query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded)
                                                        : body.value(QStringLiteral("path")).toString();
        m_ctx.faults.clear(path);
        return ApiResult::ok({{QStringLiteral("faults"), m_ctx.faults.list()}});
    }
    if (request.method == "GET")
        return ApiResult::ok({{QStringLiteral("faults"), m_ctx.faults.list()}});
    const QString error = m_ctx.faults.add(body);
    if (!error.isEmpty())
        return ApiResult::fail(RetCode::BadRequest, error);
    return ApiResult::ok({{QStringLiteral("faults"), m_ctx.faults.list()}});
}

ApiResult AdminApi::upsertUser(const Body &body)
{
    const qint64 uid = body.value(QStringLiteral("uid")).toInteger();
    const QString phone = body.value(QStringLiteral("phone")).toString();
    if (!phone.isEmpty() && !QRegularExpression(QStringLiteral("^1\\d{10}$")).match(phone).hasMatch())
        return ApiResult::fail(RetCode::Phone, QStringLiteral("phone must be 1 and ten digits"));
    UserRecord *u = uid > 0 ? m_ctx.state.user(uid) : nullptr;
    if (uid > 0 && !u)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("no such uid (omit uid to create a user)"));
    const UserRecord *owner = m_ctx.state.userByPhone(phone);
    if (owner && owner != u)
        return ApiResult::fail(RetCode::Phone, QStringLiteral("phone belongs to another user"));
    if (!u)
        u = &m_ctx.state.createUser(phone, SimContext::nowEpochMs());
    if (!phone.isEmpty()) u->phone = phone;
    if (body.contains(QStringLiteral("name"))) u->name = body.value(QStringLiteral("name")).toString();
    if (body.contains(QStringLiteral("coin"))) u->coin = qMax<qint64>(0, body.value(QStringLiteral("coin")).toInteger());
    if (body.contains(QStringLiteral("is_real_name"))) u->realName = body.value(QStringLiteral("is_real_name")).toInt() != 0;
    if (body.contains(QStringLiteral("wx_openid"))) u->wxOpenid = body.value(QStringLiteral("wx_openid")).toString();
    if (body.contains(QStringLiteral("gift_given"))) u->giftGiven = body.value(QStringLiteral("gift_given")).toBool();
    if (body.contains(QStringLiteral("duration"))) {
        u->cards = {};
        const qint64 minutes = body.value(QStringLiteral("duration")).toInteger();
        if (minutes > 0)
            u->addCard(QStringLiteral("体验时长卡"), minutes, 720, SimContext::nowEpochMs());
    }
    m_ctx.commit();
    return ApiResult::ok({{QStringLiteral("user"), m_parts.profile->recordOf(u->uid)}});
}

ApiResult AdminApi::advance(const Body &body)
{
    const double minutes = body.value(QStringLiteral("minutes")).toDouble(-1);
    if (minutes <= 0 || minutes > 60 * 24 * 30)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("minutes must be above 0"));
    m_ctx.clock.advance(qint64(minutes * 60000));
    m_parts.resources->tick();
    return ApiResult::ok({{QStringLiteral("sim_time_ms"), m_ctx.clock.nowMs()}});
}

// What a phone would open from the QR code: a button that scans it as a new
// WeChat user (existing users scan from the operator page).
QByteArray AdminApi::scanPage(const QString &code)
{
    const QString safe = code.toHtmlEscaped().remove(QLatin1Char('\''));
    return (QStringLiteral("<!doctype html><html lang=\"zh\"><head><meta charset=\"utf-8\"><title>扫码</title></head>"
                           "<body style=\"font-family:sans-serif;margin:40px\"><h1>模拟扫码</h1><p>二维码 ") + safe
            + QStringLiteral("</p><button onclick=\"fetch('/sim/scan',{method:'POST',body:JSON.stringify({code:'") + safe
            + QStringLiteral("'})}).then(r=>r.json()).then(j=>{document.getElementById('r').textContent=j.ok?'已确认登录':j.error})\">"
                             "确认登录</button><p id=\"r\"></p></body></html>"))
        .toUtf8();
}

bool AdminApi::serve(const HttpRequest &request, const HttpReply &reply)
{
    const QString p = request.path;
    if (p == QLatin1String("/sim") || p == QLatin1String("/sim/")) {
        QFile page(QStringLiteral(":/sim/operator.html"));
        page.open(QIODevice::ReadOnly);
        reply.send(200, "text/html; charset=utf-8", page.readAll());
        return true;
    }
    if (!p.startsWith(QLatin1String("/sim/")))
        return false;
    if (p.startsWith(QLatin1String("/sim/qr/")) && request.method == "GET") {
        reply.send(200, "text/html; charset=utf-8", scanPage(p.mid(8)));
        return true;
    }
    QJsonObject body;
    if (request.method == "POST" && !request.body.trimmed().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject()) {
            send(reply, ApiResult::fail(RetCode::BadRequest, QStringLiteral("body must be a JSON object")));
            return true;
        }
        body = doc.object();
    }
    const QString what = p.mid(5);
    const bool post = request.method == "POST";
    if (what == QLatin1String("state")) {
        reply.sendJson(state());
    } else if (what == QLatin1String("config")) {
        reply.sendJson(config());
    } else if (what == QLatin1String("reports")) {
        if (request.method == "DELETE")
            m_parts.reports->clear();
        reply.sendJson(m_parts.reports->received());
    } else if (what == QLatin1String("events")) {
        const qint64 since = request.query.queryItemValue(QStringLiteral("since")).toLongLong();
        reply.sendJson({{QStringLiteral("events"), m_ctx.log.since(since)}});
    } else if (what == QLatin1String("sms")) {
        const QString phone = request.query.queryItemValue(QStringLiteral("phone"));
        QJsonArray codes;
        for (const auto &v : m_parts.login->smsCodes())
            if (phone.isEmpty() || v.toObject().value(QStringLiteral("phone")).toString() == phone)
                codes.append(v);
        reply.sendJson({{QStringLiteral("codes"), codes},
                        {QStringLiteral("code"), codes.isEmpty() ? QJsonValue() : codes.last().toObject().value(QStringLiteral("code"))}});
    } else if (what == QLatin1String("fault")) {
        send(reply, fault(request, body));
    } else if (what == QLatin1String("echo")) {
        const QString error = post ? m_parts.echo->configure(body) : QString();
        send(reply, error.isEmpty() ? ApiResult::ok({{QStringLiteral("endpoints"), m_parts.echo->endpoints()}})
                                    : ApiResult::fail(RetCode::BadRequest, error));
    } else if (what == QLatin1String("update")) {
        const QString error = post ? m_parts.update->configure(body) : QString();
        send(reply, error.isEmpty() ? ApiResult::ok(m_parts.update->describe()) : ApiResult::fail(RetCode::BadRequest, error));
    } else if (!post) {
        return false;
    } else if (what == QLatin1String("scan")) {
        send(reply, m_parts.login->scan(body));
    } else if (what == QLatin1String("pay")) {
        send(reply, m_parts.store->pay(body));
    } else if (what == QLatin1String("push")) {
        send(reply, push(body));
    } else if (what == QLatin1String("resource")) {
        send(reply, m_parts.resources->operate(body));
    } else if (what == QLatin1String("users")) {
        send(reply, upsertUser(body));
    } else if (what == QLatin1String("advance")) {
        send(reply, advance(body));
    } else if (what == QLatin1String("reset")) {
        m_parts.reset();
        send(reply, ApiResult::ok());
    } else {
        return false;
    }
    return true;
}
