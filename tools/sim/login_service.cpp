/*
 * Signs users in by QR code or SMS code, and binds a WeChat identity or a phone to an existing
 * account. For a QR login, getwxqrcode stores a code, scan marks it with a user and token, and the
 * client's polling of checkwxqrcodeinfo picks these up. For SMS, getcaptcha stores a code that
 * checkcaptcha uses up. Both logins issue a session; if the account is active elsewhere, the other
 * machines are told to leave only once the client calls kickuser. Codes live in this object, while
 * users and sessions live in the shared state, followed by a commit after changes.
 */
#include "login_service.h"

#include "prize.h"
#include "push_hub.h"
#include "qr_image.h"
#include "sim_context.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr qint64 kSmsLifetimeMs = 5 * 60 * 1000;
// The fifth wrong try deletes the code, so even the right one fails after that.
constexpr int kSmsMaxWrong = 5;
// A live session seen this recently counts as "logged in elsewhere".
constexpr qint64 kActiveWithinMs = 15 * 1000;
// Counted from a QR code's expiry, not its issue, so a client that is still polling can be told
// its code has expired before the code is forgotten.
constexpr qint64 kForgetAfterMs = 10 * 60 * 1000;

bool validPhone(const QString& phone)
{
    static const QRegularExpression re(QStringLiteral("^1\\d{10}$"));
    return re.match(phone).hasMatch();
}

// Keeps the first three and last four digits: 10000000001 becomes 100****0001. Other lengths are
// hidden completely, as they could show too much of a short number.
QString maskedPhone(const QString& phone)
{
    return phone.size() == 11 ? phone.left(3) + QStringLiteral("****") + phone.right(4) : QStringLiteral("***");
}

// Two characters come out for each byte, so 8 bytes give a 16-character code.
QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (auto& c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

QString openId()
{
    return QStringLiteral("o") + randomHex(14);
}

// Mode 0 is a login by phone, mode 1 binds a phone to the signed-in account. The value must be a
// JSON number: a missing mode, the string "1" or 0.5 gives nullopt, because toInt falls back to -1
// for a fraction.
std::optional<int> modeOf(const QJsonObject& body)
{
    const QJsonValue v = body.value(QStringLiteral("mode"));
    if (!v.isDouble() || (v.toInt(-1) != 0 && v.toInt(-1) != 1))
        return std::nullopt;
    return v.toInt();
}

} // namespace

LoginService::LoginService(SimContext& ctx, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx)
{
}

// Auto scans already scheduled still fire after this, but they look their code up again and find
// nothing.
void LoginService::reset()
{
    m_qr.clear();
    m_sms.clear();
}

// is_login 1 means the token is still pending because the account is in use elsewhere; the client
// settles that with kickuser. A token without a session gives 0.
QJsonObject LoginService::loginAnswer(const UserRecord& user, const QString& token) const
{
    const auto* s = m_ctx.state.sessions().find(token);
    const bool pending = s && s->state == SessionBook::State::Pending;
    return QJsonObject{{QStringLiteral("uid"), user.uid},
                       {QStringLiteral("token"), token},
                       {QStringLiteral("phone"), user.phone},
                       {QStringLiteral("name"), user.name},
                       {QStringLiteral("is_login"), pending ? 1 : 0}};
}

// Gives the new-user gift at most once per account and returns it in the shape of a prize_list, or
// an empty array if there is none. With no gift configured the flag stays unset, so the user can
// still get one later. The caller has to commit.
QJsonArray LoginService::grantGift(UserRecord& user)
{
    QJsonObject sale = m_ctx.offers.newUserGift();
    if (user.giftGiven || sale.isEmpty())
        return {};
    user.giftGiven = true;
    // take also removes the name from the sale, so neither the credited sale nor the one in the
    // answer carries it.
    const QString prizeName = sale.take(QStringLiteral("prize_name")).toString(QStringLiteral("免费体验卡"));
    // A gift without a period is a card of 24 hours, as the client reads it.
    Prize::credit(user, sale, QStringLiteral("新人体验卡"), m_ctx.nowEpochMs());
    return QJsonArray{
        QJsonObject{{QStringLiteral("prize_name"), prizeName}, {QStringLiteral("sale_list"), QJsonArray{sale}}}};
}

// The machine to keep is left out of the push, so a client doesn't kick itself. Without a push hub
// nothing is sent.
void LoginService::sendKick(qint64 uid, const QString& keepMachineId)
{
    if (m_ctx.push)
        m_ctx.push->pushExcept(uid, PushHub::kKick, keepMachineId);
}

ApiResult LoginService::getwxqrcode(const ApiCall& call)
{
    const QString uuid = call.body.value(QStringLiteral("uuid")).toString();
    if (uuid.isEmpty())
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：缺少uuid"));
    if (call.body.value(QStringLiteral("access_key")).toString() != m_ctx.options.accessKey)
        return ApiResult::fail(RetCode::BadAccessKey, QStringLiteral("无效的access_key"));
    // The body's uid only selects the kind of code. The account to bind comes from call.uid below.
    const bool bind = call.body.value(QStringLiteral("uid")).toInteger() != 0;
    // One code per run and kind; codes long expired are forgotten.
    const qint64 forgetBefore = SimContext::realEpochMs() - kForgetAfterMs;
    for (auto it = m_qr.begin(); it != m_qr.end();) {
        const bool drop = (it->uuid == uuid && it->bind == bind) || it->expiresMs < forgetBefore;
        // erase returns the next valid iterator; advancing an erased one would be undefined.
        it = drop ? m_qr.erase(it) : std::next(it);
    }
    QrCode qr;
    qr.code = randomHex(8);
    qr.bind = bind;
    qr.uuid = uuid;
    qr.uid = bind ? call.uid : 0;
    qr.machineId = call.machineId;
    // Code lifetimes run on realEpochMs, while new accounts and gifts are dated with nowEpochMs.
    // Each later expiry check has to use the real clock too, or the two times can't be compared.
    qr.issuedMs = SimContext::realEpochMs();
    qr.expiresMs = qr.issuedMs + qint64(m_ctx.options.qrExpireSeconds) * 1000;
    m_qr.insert(qr.code, qr);
    m_ctx.log.add(bind ? QStringLiteral("bind_qr_issued") : QStringLiteral("login_qr_issued"),
                  {{QStringLiteral("code"), qr.code}, {QStringLiteral("uid"), qr.uid}});
    // Must come after the insert, since the timer finds the code in m_qr.
    scheduleAutoScan(qr.code);
    const QString content = m_ctx.apiBase() + QStringLiteral("/sim/qr/") + qr.code;
    return ApiResult::ok({{QStringLiteral("qrcode_buff"), QrImage::pngDataUrl(content)},
                          {QStringLiteral("expire_seconds"), m_ctx.options.qrExpireSeconds},
                          {QStringLiteral("ticket"), qr.code}});
}

// A negative setting turns auto scanning off; 0 scans as soon as the event loop runs again.
void LoginService::scheduleAutoScan(const QString& code)
{
    if (m_ctx.options.autoScanSeconds < 0)
        return;
    QTimer::singleShot(m_ctx.options.autoScanSeconds * 1000, this, [this, code]() {
        QJsonObject args{{QStringLiteral("code"), code}};
        if (m_ctx.options.autoScanUid > 0)
            args.insert(QStringLiteral("uid"), m_ctx.options.autoScanUid);
        // Looked up again by its text because the code may have been replaced, cleared or scanned
        // by hand during the wait.
        const auto it = m_qr.constFind(code);
        if (it != m_qr.cend() && !it->scanned)
            scan(args);
    });
}

// Answers a client's poll for its login code. At most one login code exists per uuid, as
// getwxqrcode drops the earlier one, so the first match decides. Before a scan the answer is uid 0
// with the expired flag; a uuid without a code gets uid 0 alone.
ApiResult LoginService::checkwxqrcodeinfo(const ApiCall& call)
{
    const QString uuid = call.body.value(QStringLiteral("uuid")).toString();
    if (uuid.isEmpty())
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：缺少uuid"));
    for (const auto& qr : std::as_const(m_qr)) {
        if (qr.bind || qr.uuid != uuid)
            continue;
        const auto* session = m_ctx.state.sessions().find(qr.token);
        const auto* user = m_ctx.state.user(qr.uid);
        // A session that has ended since the scan no longer counts, so a stale token isn't handed
        // out and the poll answers uid 0 again.
        const bool usable = session
            && (session->state == SessionBook::State::Live || session->state == SessionBook::State::Pending);
        if (qr.scanned && usable && user)
            return ApiResult::ok(loginAnswer(*user, qr.token));
        return ApiResult::ok({{QStringLiteral("uid"), 0},
                              {QStringLiteral("expired"), SimContext::realEpochMs() > qr.expiresMs ? 1 : 0}});
    }
    return ApiResult::ok({{QStringLiteral("uid"), 0}});
}

// Plays the phone that scans a code, for auto scan as well. The code can be given directly or
// found through the uuid; kind only narrows the search by uuid, since a code given directly
// already knows whether it binds or logs in.
ApiResult LoginService::scan(const QJsonObject& args)
{
    const QString kind = args.value(QStringLiteral("kind")).toString();
    if (!kind.isEmpty() && kind != QLatin1String("login") && kind != QLatin1String("bind"))
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("kind is login or bind"));
    QString code = args.value(QStringLiteral("code")).toString();
    const QString uuid = args.value(QStringLiteral("uuid")).toString();
    if (code.isEmpty() && !uuid.isEmpty())
        code = newestCodeOf(uuid, kind);
    auto it = m_qr.find(code);
    if (it == m_qr.end())
        return ApiResult::fail(RetCode::QrCode, QStringLiteral("二维码不存在"));
    if (it->scanned)
        return ApiResult::fail(RetCode::QrCode, QStringLiteral("二维码已使用"));
    if (SimContext::realEpochMs() > it->expiresMs)
        return ApiResult::fail(RetCode::QrCode, QStringLiteral("二维码已过期"));
    return it->bind ? scanBind(*it) : scanLogin(*it, args);
}

QString LoginService::newestCodeOf(const QString& uuid, const QString& kind) const
{
    // An unscanned code before a scanned one, then the newer before the older.
    const QrCode* best = nullptr;
    for (const auto& qr : m_qr) {
        if (qr.uuid != uuid || (!kind.isEmpty() && qr.bind != (kind == QLatin1String("bind"))))
            continue;
        // Pairs compare their first part first: an unscanned code issued at 1000 beats a scanned
        // one issued at 2000. Without a kind, a login and a bind code of the same uuid compete
        // here.
        if (!best || std::pair(!qr.scanned, qr.issuedMs) > std::pair(!best->scanned, best->issuedMs))
            best = &qr;
    }
    return best ? best->code : QString();
}

// Picks the account in a fixed order: a given uid, which must exist, then the owner of the phone,
// then a new account. With neither uid nor phone, each scan therefore creates a new user.
ApiResult LoginService::scanLogin(QrCode& qr, const QJsonObject& args)
{
    const qint64 uid = args.value(QStringLiteral("uid")).toInteger();
    const QString phone = args.value(QStringLiteral("phone")).toString();
    UserRecord* user = uid > 0 ? m_ctx.state.user(uid) : nullptr;
    if (uid > 0 && !user)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("用户不存在"));
    if (!user && !phone.isEmpty()) {
        if (!validPhone(phone))
            return ApiResult::fail(RetCode::Phone, QStringLiteral("手机号无效"));
        user = m_ctx.state.userByPhone(phone); // that phone's account scans
    }
    if (!user) {
        user = &m_ctx.state.createUser(phone, m_ctx.nowEpochMs());
        const QString name = args.value(QStringLiteral("name")).toString();
        if (!name.isEmpty())
            user->name = name;
    }
    if (user->wxOpenid.isEmpty())
        user->wxOpenid = openId();
    const auto issued = m_ctx.state.sessions().issue(user->uid, qr.machineId, SimContext::realEpochMs(),
                                                     kActiveWithinMs);
    // With no other session active, remaining machines can be told at once. Otherwise the kick
    // waits until the user confirms through kickuser.
    if (!issued.otherSessionActive)
        sendKick(user->uid, qr.machineId);
    // These three fields are what checkwxqrcodeinfo reads, so the next poll returns the login. The
    // uid was 0 until now, as a login code starts without a user.
    qr.scanned = true;
    qr.uid = user->uid;
    qr.token = issued.token;
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("qr_scanned"),
                  {{QStringLiteral("code"), qr.code},
                   {QStringLiteral("uid"), user->uid},
                   {QStringLiteral("is_login"), issued.otherSessionActive ? 1 : 0}});
    return ApiResult::ok(
        {{QStringLiteral("uid"), user->uid}, {QStringLiteral("is_login"), issued.otherSessionActive ? 1 : 0}});
}

// Binds to the account that requested the code, whoever scans it. No session is issued and an
// openid already present is kept, so a repeated bind changes nothing in the account.
ApiResult LoginService::scanBind(QrCode& qr)
{
    UserRecord* user = m_ctx.state.user(qr.uid);
    if (!user)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("用户不存在"));
    if (user->wxOpenid.isEmpty())
        user->wxOpenid = openId();
    qr.scanned = true;
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("wechat_bound"), {{QStringLiteral("uid"), user->uid}});
    return ApiResult::ok({{QStringLiteral("uid"), user->uid}, {QStringLiteral("wx_openid"), user->wxOpenid}});
}

// Lists the codes that scan would still accept. expires_in is in whole seconds rounded down, so
// 1500 ms left shows as 1.
QJsonArray LoginService::pendingQrCodes() const
{
    QJsonArray out;
    const qint64 now = SimContext::realEpochMs();
    for (const auto& qr : m_qr) {
        if (qr.scanned || now > qr.expiresMs)
            continue;
        out.append(QJsonObject{{QStringLiteral("code"), qr.code},
                               {QStringLiteral("uuid"), qr.uuid},
                               {QStringLiteral("kind"), qr.bind ? QStringLiteral("bind") : QStringLiteral("login")},
                               {QStringLiteral("uid"), qr.uid},
                               {QStringLiteral("expires_in"), (qr.expiresMs - now) / 1000}});
    }
    return out;
}

QString LoginService::newSmsCode() const
{
    if (!m_ctx.options.fixedCaptcha.isEmpty())
        return m_ctx.options.fixedCaptcha;
    // Padded to six digits, so 42 becomes 000042. Codes are compared as text, where the leading
    // zeros count.
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

ApiResult LoginService::getcaptcha(const ApiCall& call)
{
    const QString phone = call.body.value(QStringLiteral("phone")).toString();
    const auto mode = modeOf(call.body);
    if (!validPhone(phone))
        return ApiResult::fail(RetCode::Phone, QStringLiteral("请输入正确的手机号"));
    if (!mode)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：mode"));
    if (*mode == 1) {
        if (call.uid == 0)
            return ApiResult::fail(RetCode::NotLoggedIn, QStringLiteral("请先登录"));
        const UserRecord* owner = m_ctx.state.userByPhone(phone);
        // Asking for one's own phone again is allowed; only another account's phone is refused.
        if (owner && owner->uid != call.uid)
            return ApiResult::fail(RetCode::Phone, QStringLiteral("该手机号已绑定其他账号"));
    }
    m_sms.removeIf([](const auto& entry) { return entry.value().expiresMs < SimContext::realEpochMs(); });
    SmsCode sms{phone, *mode, newSmsCode(), SimContext::realEpochMs() + kSmsLifetimeMs, 0};
    // The key joins phone and mode, so a login and a bind code for one phone can exist side by
    // side. A new code of the same mode replaces the old one and starts again at zero wrong tries.
    m_sms.insert(phone + QLatin1Char('/') + QString::number(*mode), sms);
    // The log line stands in for the text message itself (dev only).
    m_ctx.log.line(QStringLiteral("SMS to %1 (mode %2): code %3").arg(maskedPhone(phone)).arg(*mode).arg(sms.code));
    m_ctx.log.add(QStringLiteral("sms_sent"),
                  {{QStringLiteral("phone"), maskedPhone(phone)}, {QStringLiteral("mode"), *mode}});
    return ApiResult::ok();
}

// Expiry is tested here because old codes stay in m_sms until the next getcaptcha clears them out.
QJsonArray LoginService::smsCodes() const
{
    QJsonArray out;
    const qint64 now = SimContext::realEpochMs();
    for (const auto& s : m_sms)
        if (now <= s.expiresMs)
            out.append(QJsonObject{{QStringLiteral("phone"), s.phone},
                                   {QStringLiteral("mode"), s.mode},
                                   {QStringLiteral("code"), s.code},
                                   {QStringLiteral("expires_in"), (s.expiresMs - now) / 1000}});
    return out;
}

// Checks an SMS code, then either logs the phone's account in, creating it if needed, or sets the
// phone on the caller's account. Changes to user and session come after the last refusal, so a
// failed call costs at most a wrong try.
ApiResult LoginService::checkcaptcha(const ApiCall& call)
{
    const QString phone = call.body.value(QStringLiteral("phone")).toString();
    const QString code = call.body.value(QStringLiteral("code")).toString();
    const auto mode = modeOf(call.body);
    if (!validPhone(phone))
        return ApiResult::fail(RetCode::Phone, QStringLiteral("请输入正确的手机号"));
    if (!mode)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：mode"));
    if (call.body.value(QStringLiteral("access_key")).toString() != m_ctx.options.accessKey)
        return ApiResult::fail(RetCode::BadAccessKey, QStringLiteral("无效的access_key"));
    if (*mode == 1 && call.uid == 0)
        return ApiResult::fail(RetCode::NotLoggedIn, QStringLiteral("请先登录"));
    const QString key = phone + QLatin1Char('/') + QString::number(*mode);
    auto it = m_sms.find(key);
    if (it == m_sms.end() || SimContext::realEpochMs() > it->expiresMs)
        return ApiResult::fail(RetCode::Captcha, QStringLiteral("验证码已失效，请重新获取"));
    if (code != it->code) {
        // The iterator may be gone after this, so nothing below in this branch may use it.
        if (++it->wrongTries >= kSmsMaxWrong)
            m_sms.erase(it);
        return ApiResult::fail(RetCode::Captcha, QStringLiteral("验证码错误"));
    }
    // Ownership is tested again because another account may have taken the phone after getcaptcha
    // sent the code. This comes before the erase, so a refusal here leaves the code in place.
    UserRecord* owner = m_ctx.state.userByPhone(phone);
    if (*mode == 1 && owner && owner->uid != call.uid)
        return ApiResult::fail(RetCode::Phone, QStringLiteral("该手机号已绑定其他账号"));
    // A code works once; a repeated request with it gets the expired answer.
    m_sms.erase(it);

    UserRecord* user = *mode == 1 ? m_ctx.state.user(call.uid) : owner;
    if (!user)
        user = &m_ctx.state.createUser(phone, m_ctx.nowEpochMs());
    // Binding keeps the session the caller already has; only a login replaces this token with a
    // new one.
    QString token = call.token;
    if (*mode == 1) {
        user->phone = phone;
    } else {
        const auto issued = m_ctx.state.sessions().issue(user->uid, call.machineId, SimContext::realEpochMs(),
                                                         kActiveWithinMs);
        token = issued.token;
        if (!issued.otherSessionActive)
            sendKick(user->uid, call.machineId);
    }
    // Reached by login and binding alike, so an account first made by a QR scan can get its gift
    // when it binds a phone. It runs before the commit so that the gift is covered by it.
    const QJsonArray gift = grantGift(*user);
    m_ctx.commit();
    m_ctx.log.add(*mode == 1 ? QStringLiteral("phone_bound") : QStringLiteral("phone_login"),
                  {{QStringLiteral("uid"), user->uid}, {QStringLiteral("gift"), !gift.isEmpty()}});
    QJsonObject body = loginAnswer(*user, token);
    if (!gift.isEmpty())
        body.insert(QStringLiteral("prize_list"), gift);
    return ApiResult::ok(body);
}

// Resumes a stored login: the same token goes back, and no session is issued and no one is kicked.
// is_login still shows whether that token is pending.
ApiResult LoginService::checklogin(const ApiCall& call)
{
    const UserRecord* user = m_ctx.state.user(call.uid);
    if (!user)
        return ApiResult::fail(RetCode::NotLoggedIn, QStringLiteral("用户未登录"));
    m_ctx.log.add(QStringLiteral("auto_login"), {{QStringLiteral("uid"), call.uid}});
    return ApiResult::ok(loginAnswer(*user, call.token));
}

ApiResult LoginService::logout(const ApiCall& call)
{
    // The client may keep its stored login for an automatic login next time.
    m_ctx.state.sessions().signOut(call.token);
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("logout"), {{QStringLiteral("uid"), call.uid}});
    return ApiResult::ok();
}

ApiResult LoginService::kickuser(const ApiCall& call)
{
    // The token in the body must be the one the call was made with, so a client can only confirm
    // its own session.
    if (call.body.value(QStringLiteral("token")).toString() != call.token)
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("参数错误：token"));
    // Confirming comes before the kick, so this session has taken over when the other machines
    // hear of it. The kick goes out even if nothing was replaced; that result is only logged.
    const bool replaced = m_ctx.state.sessions().confirm(call.token);
    sendKick(call.uid, call.machineId);
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("kickuser"),
                  {{QStringLiteral("uid"), call.uid}, {QStringLiteral("replaced_other"), replaced}});
    return ApiResult::ok();
}
