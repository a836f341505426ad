/*
 * Runs the login life cycle as a chain of coroutines: start-up leads to the login check, an answer
 * from any login path goes through tryLogin() and setLoginState(), and handleLogout() takes
 * everything back and starts a new QR round. The login state itself lives in GlobalNotify, while
 * the flags for prompts and check-in live here and are announced with changed(). Since other work
 * can run at every co_await, tasks check afterwards that the controller is alive and, where it
 * matters, that the login serial is still theirs.
 */
#include "ui/shell/root_controller.h"

#include "core/codes/kick_choice.h"
#include "core/codes/logout_type.h"
#include "core/config/client_config.h"
#include "core/log/log.h"
#include "core/log/startup_marks.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_login.h"
#include "net/json/hidden_fields.h"
#include "net/json/ordered_json.h"
#include "net/push/web_socket.h"
#include "ui/shell/qr_login.h"
#include "ui/shell/session_watch.h"
#include "ui/shell/startup_settings.h"
#include "ui/shell/tap_publisher.h"
#include "ui/tasks/run_for.h"
#include "ui/widgets/dialog_closer.h"
#include "ui/widgets/global_toast.h"

#include <QCoreApplication>

namespace {

// Text of a JSON value for the log, passed through HiddenFields before it is encoded.
QString text(const QJsonValue& value)
{
    return QString::fromUtf8(OrderedJson::encodeValue(HiddenFields::hideSecrets(value)));
}

// Narrows the shared value to two cases: whatever is not PHONE counts as the QR tab.
QLatin1String loginTypeNow()
{
    return GlobalNotify::instance().loginType() == LOGIN_TYPE::PHONE ? LOGIN_TYPE::PHONE : LOGIN_TYPE::QRCODE;
}

} // namespace

RootController::RootController(QObject* parent)
    : QObject(parent)
    , m_dialogCloser(new DialogCloser(this))
    , m_watch(new SessionWatch([this](const QString& reason) { killFlow(reason); }, this))
    , m_qrLogin(new QrLogin(this))
{
    connect(m_qrLogin, &QrLogin::pollAnswered, this, &RootController::onLoginPollAnswer);
    connect(m_watch, &SessionWatch::userRecordChanged, this, &RootController::changed);
    // The watch found the session over, so the forced type is used, which skips the logout request
    // to the server.
    connect(m_watch, &SessionWatch::loginEnded, this, [this] { handleLogout(LogoutType::forced); });
    // Watches the events of the whole application, so the QCoreApplication must exist before this
    // controller. The filter is a child of the controller and goes with it.
    QCoreApplication::instance()->installEventFilter(new TapPublisher(this));
}

RootController::~RootController()
{
    WebSocket::close();
}

void RootController::setServices(RootServices services)
{
    m_services = std::move(services);
}

void RootController::setIntervals(Intervals intervals)
{
    // The two delays that are not passed on, for the push channel and the new QR code, are read
    // from this copy each time their timer is set.
    m_intervals = intervals;
    m_watch->setPollInterval(intervals.userPollMs);
    m_qrLogin->setIntervals(intervals.qrTickMs, intervals.loginPollMs);
}

void RootController::start()
{
    runFor(this, QStringLiteral("initData err "), &RootController::initData);
}

void RootController::killFlow(const QString& reason)
{
    // An owner may leave this service unset; the request is then dropped.
    if (m_services.killFlow)
        m_services.killFlow(reason);
}

const QJsonObject& RootController::userRecord() const
{
    return m_watch->userRecord();
}

void RootController::setUserRecord(QJsonObject record)
{
    m_watch->setUserRecord(std::move(record));
}

// ---- start-up ---------------------------------------------------------------

QCoro::Task<void> RootController::initData(TaskLife life)
{
    Log::info(QString(), {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("OPENAPP"))});
    // The stored preferences are dealt with before the bridge starts and before checkLoginStatus()
    // reads the login from them.
    co_await StartupSettings::checkSharedPreferences();
    if (!life.alive())
        co_return;
    StartupMarks::mark("credentials");
    if (m_services.initBridge)
        m_services.initBridge();
    const std::optional<ConfigInfo> config = co_await ClientConfig::shared().getConfigInfo();
    if (!life.alive())
        co_return;
    // Without a configuration the start-up ends here: the settings are not applied and no login
    // check or QR code request follows.
    if (!config) {
        Log::error(QStringLiteral("initData err ") + ClientConfig::shared().lastError());
        co_return;
    }
    StartupMarks::mark("config");
    if (m_services.checkUpdaterVersion)
        m_services.checkUpdaterVersion();
    StartupSettings::settingInit(*config);
    GlobalState::init();
    GlobalState::initflowID();
    // Started as a task of its own, so its errors are logged under its own name and initData can
    // end.
    runFor(this, QStringLiteral("checkLoginStatus err "), &RootController::checkLoginStatus);
}

QCoro::Task<void> RootController::checkLoginStatus(TaskLife life)
{
    PreferenceStore& prefs = PreferenceStore::instance();
    // Without a credential store the token did not survive the last run.
    const bool isAutoLogin = prefs.boolean(PrefKey::isAutoLogin, false) && prefs.secretsPersist();
    const qint64 uid = prefs.integer(PrefKey::uid, 0);
    Log::info(QStringLiteral("checkLoginStatus isAutoLogin: ")
                  + (isAutoLogin ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" - uid: ")
                  + QString::number(uid),
              {.isReport = false});
    // Fetched even when an automatic login is tried, and the poll runs beside it too: if that
    // login fails, the user can scan at once.
    getWxQrcodeFn();
    // A uid of 0 means that none is stored.
    if (isAutoLogin && uid != 0) {
        Log::info(QStringLiteral("用户自动登录 ---> ") + QString::number(uid));
        Log::info(QString(), {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("LOGIN_3"))});
        m_qrLogin->startPoll();
        const QJsonObject answer = co_await api::checklogin();
        if (!life.alive())
            co_return;
        tryLogin(answer);
        co_return;
    }
    Log::info(QStringLiteral("checkLoginStatus：not autoLogin"));
    prefs.remove(PrefKey::uid);
    m_qrLogin->startPoll();
}

// ---- QR code and login poll -----------------------------------------------

void RootController::getWxQrcodeFn()
{
    m_qrLogin->fetchCode();
}

// Only on the QR tab does a poll answer steer the login: with a uid it starts one, without a uid
// it sets the state back to NOT_LOGIN. On the phone tab it merely updates the user record, so
// polling does not disturb a login by phone.
void RootController::onLoginPollAnswer(const QJsonObject& answer)
{
    GlobalNotify& shared = GlobalNotify::instance();
    // A late answer must not undo a login that completed meanwhile.
    if (shared.loginState() == LOGIN_STATE::LOGIN_AUTH)
        return;
    const bool qrTab = loginTypeNow() == LOGIN_TYPE::QRCODE;
    const qint64 uid = readInt(answer, RecordKey::uid, 0);
    if (qrTab && uid != 0) {
        Log::info(QString(), {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("LOGIN_1"))});
        shared.setToken(readText(answer, QStringLiteral("token")));
        tryLogin(answer);
    } else if (qrTab) {
        shared.setLoginState(LOGIN_STATE::NOT_LOGIN);
    }
    setUserRecord(answer);
}

// ---- completing a login ---------------------------------------------------

void RootController::tryLogin(QJsonObject answer)
{
    // The answer is moved into the callable and the task takes it by value, because a reference
    // would not outlive the first wait of the coroutine.
    runFor(this, QStringLiteral("tryLogin err "),
           [this, answer = std::move(answer)](TaskLife life) { return tryLoginTask(life, answer); });
}

QCoro::Task<void> RootController::tryLoginTask(TaskLife life, QJsonObject answer)
{
    // The token is taken out of a copy, since the answer itself still needs it below.
    QJsonObject shown = answer;
    shown.remove(QStringLiteral("token"));
    Log::info(QStringLiteral("tryLogin ------> : ") + text(shown));
    const QJsonValue token = answer.value(QStringLiteral("token"));
    const QJsonValue uid = answer.value(RecordKey::uid);
    // The types are checked strictly: a uid sent as the text "123" is refused like a missing one.
    // Nothing has been stored yet at this point.
    if (!token.isString() || !uid.isDouble()) {
        Log::error(QStringLiteral("tryLogin err ") + QStringLiteral("login answer without token or uid"));
        co_return;
    }
    if (loginCompleted()) {
        // A late answer (a second request, the automatic login) belongs to no
        // login: the completed one keeps its token and record.
        Log::info(QStringLiteral("tryLogin: already logged in, answer ignored"));
        co_return;
    }
    // Token, uid and record are set before the take-over question, because the take-over request
    // sends this token while the prompt is up.
    GlobalNotify::instance().setToken(token.toString());
    PreferenceStore& prefs = PreferenceStore::instance();
    prefs.setValue(PrefKey::token, token.toString());
    prefs.setValue(PrefKey::uid, qint64(uid.toDouble()));
    setUserRecord(answer);
    // The account is in use elsewhere: the login pauses with the prompt up, and
    // handleLoginKickTask() carries on from the user's choice.
    if (readInt(answer, QStringLiteral("is_login"), 0) == 1) {
        m_showLoginKick = true;
        Q_EMIT changed();
        co_return;
    }
    co_await setLoginState(life, answer);
}

QCoro::Task<void> RootController::setLoginState(TaskLife life, QJsonObject answer)
{
    GlobalNotify& shared = GlobalNotify::instance();
    if (loginCompleted()) {
        // Each login completes once, whichever of the QR poll, the take-over
        // prompt or the login form answers first.
        Log::info(QStringLiteral("setLoginState: login already complete"));
        co_return;
    }
    // Missing and empty differ. An answer without the field is an error and leaves the state as it
    // was; an empty phone means an account with no number bound, which gets LOGIN_NOT_BIND.
    if (!answer.contains(RecordKey::phone)) {
        Log::error(QStringLiteral("setLoginState err ") + QStringLiteral("login answer without phone"));
        co_return;
    }
    const QString phone = readText(answer, RecordKey::phone);
    if (phone.isEmpty()) {
        shared.setLoginState(LOGIN_STATE::LOGIN_NOT_BIND);
        co_return;
    }
    Log::info(QStringLiteral("用户扫码登录,手机号码: ") + phone + QLatin1Char(' '));
    // Polling stops and the serial is raised before LOGIN_AUTH is announced, so whatever reacts to
    // the new state already finds the new serial and no poll of the old round.
    m_qrLogin->stop();
    m_watch->start();
    ++m_loginSerial;
    shared.setLoginState(LOGIN_STATE::LOGIN_AUTH);
    GlobalToast::showSuccessToast(QStringLiteral("登录成功"));
    co_await afterLoginChecks(life, answer, m_loginSerial);
}

bool RootController::loginCompleted() const
{
    return GlobalNotify::instance().loginState() == LOGIN_STATE::LOGIN_AUTH;
}

// Tells whether work begun under this serial still belongs to the current login. If a login gets
// serial 1, its logout makes it 2 and the next login 3, so work holding 1 is refused even though
// someone is logged in again.
bool RootController::sameLogin(int loginSerial) const
{
    return loginSerial == m_loginSerial && loginCompleted();
}

// Follow-up work of one login, in order: fetch the full record, start the binding, wait for the
// update check, then open the push channel. After each wait the serial is checked again, so a
// logout in between ends the chain.
QCoro::Task<void> RootController::afterLoginChecks(TaskLife life, QJsonObject answer, int loginSerial)
{
    const std::optional<QJsonObject> record = co_await api::getUserInfo();
    // A logout (and maybe a new login) meanwhile: these checks were for a login that is gone.
    if (!life.alive() || !sameLogin(loginSerial))
        co_return;
    if (m_services.checkAndBind) {
        // The fresh record is preferred; if the request failed or came back empty, the login
        // answer stands in for it.
        const QJsonObject bindRecord = record && !record->isEmpty() ? *record : answer;
        // Not awaited, so a long binding does not hold up the update check or the push channel.
        // The service is captured by copy and stays valid if the services are replaced meanwhile.
        runFor(this, QStringLiteral("checkAndBind err "),
               [bind = m_services.checkAndBind, bindRecord](TaskLife) { return bind(bindRecord); });
    }
    if (m_services.checkUpdateOnce) {
        const QString phone = readText(answer, RecordKey::phone);
        co_await m_services.checkUpdateOnce(phone);
        if (!life.alive() || !sameLogin(loginSerial))
            co_return;
    }
    // Set once per login and cleared by logout, so the channel is not started twice for the same
    // login.
    if (!m_wsStarted) {
        const qint64 uid = readInt(answer, RecordKey::uid, 0);
        Log::info(QStringLiteral("【WebSocket】Login success connect >>> ") + QString::number(uid));
        m_wsStarted = true;
        startPushChannel(uid, loginSerial);
        // Remembered only at this point, so a login that ends during the checks above is not
        // stored as automatic.
        if (GlobalNotify::instance().autoLogin())
            PreferenceStore::instance().setValue(PrefKey::isAutoLogin, true);
    }
}

void RootController::startPushChannel(qint64 uid, int loginSerial)
{
    // The controller is the timer's context object, so the call is dropped if it is destroyed
    // during the delay.
    QTimer::singleShot(m_intervals.pushStartDelayMs, this, [this, uid, loginSerial] {
        // Only for the login that asked: not after its logout, nor for the next login.
        if (!sameLogin(loginSerial))
            return;
        // Whatever an earlier connection left is cleared away before the channel opens for this
        // uid.
        WebSocket::close();
        WebSocket::clear();
        WebSocket::init(uid);
    });
}

// ---- logout, kick ---------------------------------------------------------

void RootController::handleLogout(LogoutType type)
{
    runFor(this, QStringLiteral("handleLogout err "),
           [this, type](TaskLife life) { return handleLogoutTask(life, type); });
}

QCoro::Task<void> RootController::handleLogoutTask(TaskLife life, LogoutType type)
{
    GlobalNotify& shared = GlobalNotify::instance();
    Log::info(QStringLiteral("Main handleLogout --->") + shared.loginState() + QStringLiteral("-->")
              + QString::number(int(type)));
    // Makes a repeated logout harmless: once the state is NOT_LOGIN, nothing is torn down again
    // and no second QR round is scheduled. LOGIN_NOT_BIND still passes.
    if (shared.loginState() == LOGIN_STATE::NOT_LOGIN)
        co_return;
    // From here on, work started for this login no longer applies.
    ++m_loginSerial;
    // The state stays LOGIN_AUTH while this request is under way, so it is the serial raised above
    // that already stops the old login's work. Everything below waits for the answer, except in a
    // forced logout, which sends none.
    if (type != LogoutType::forced) {
        co_await api::logout();
        if (!life.alive())
            co_return;
    }
    m_showCheckin = QStringLiteral("0");
    m_userConfigReady = QStringLiteral("0");
    setUserRecord(SessionWatch::unloadedRecord());
    m_dialogCloser->closeOpenDialogs();
    killFlow(QStringLiteral("Main handleLogout: kill Fennimar.exe: logout!"));
    PreferenceStore& prefs = PreferenceStore::instance();
    prefs.remove(PrefKey::userphone);
    GlobalState::init();
    // Closing the window keeps uid, token and the automatic login flag, so the next start can log
    // in by itself. Other kinds of logout remove all three, and checkLoginStatus() then takes the
    // QR path.
    if (type != LogoutType::windowClose) {
        prefs.remove(PrefKey::uid);
        prefs.remove(PrefKey::token);
        prefs.remove(PrefKey::isAutoLogin);
    }
    shared.setLoginType(LOGIN_TYPE::QRCODE);
    shared.setLoginState(LOGIN_STATE::NOT_LOGIN);
    shared.setWxQrcode(QString());
    shared.setToken(QString());
    WebSocket::close();
    WebSocket::clear();
    WebSocket::cancelReconnect();
    m_watch->stop();
    // Lets the next login open its own push channel.
    m_wsStarted = false;
    m_showLoginKick = false;
    Q_EMIT changed();
    // The login starts over after a short delay, 500 ms by default, with a fresh code and a new
    // poll round.
    QTimer::singleShot(m_intervals.newQrDelayMs, this, [this] {
        Log::info(QStringLiteral("【Main】 handleLogout: 重新获取二维码，重新轮询登录信息"));
        getWxQrcodeFn();
        m_qrLogin->startPoll();
    });
}

void RootController::handleLoginKick(KickChoice choice)
{
    runFor(this, QStringLiteral("handleLoginKick err "),
           [this, choice](TaskLife life) { return handleLoginKickTask(life, choice); });
}

QCoro::Task<void> RootController::handleLoginKickTask(TaskLife life, KickChoice choice)
{
    // One choice at a time: a second press on the prompt must not send a
    // second take-over.
    if (m_loginKickRunning)
        co_return;
    if (choice == KickChoice::takeOver) {
        m_loginKickRunning = true;
        const QJsonObject request{{QStringLiteral("token"), GlobalNotify::instance().token()}};
        const QJsonObject answer = co_await api::kickuser(request);
        if (!life.alive())
            co_return;
        Log::info(QStringLiteral("【handleLoginKick】 resp ----> ") + text(answer));
        // The answer to the take-over is only logged; whether the login goes on depends on this
        // record being readable.
        const std::optional<QJsonObject> record = co_await api::getUserInfo();
        if (!life.alive())
            co_return;
        // Released before the record is tested, otherwise the prompt that stays up after a failure
        // would ignore further presses.
        m_loginKickRunning = false;
        if (!record)
            co_return; // the prompt stays for another choice
        runFor(this, QStringLiteral("setLoginState err "),
               [this, fresh = *record](TaskLife next) { return setLoginState(next, fresh); });
    } else {
        // Declining gives the login up: a new code is fetched for the login window and the token
        // that tryLoginTask() set is dropped from the shared state.
        getWxQrcodeFn();
        GlobalNotify::instance().setToken(QString());
    }
    m_showLoginKick = false;
    Q_EMIT changed();
}

void RootController::showKickNoticeDialog()
{
    handleLogout(LogoutType::forced);
    // Asked for here too, because the logout returns early, before its own kill, when the state is
    // already NOT_LOGIN.
    killFlow(QStringLiteral("kill Fennimar.exe: kick notice!"));
    m_showNotice = true;
    Q_EMIT changed();
}

void RootController::backByKick()
{
    m_showNotice = false;
    Q_EMIT changed();
}

void RootController::toMethod(MethodName name, const QJsonValue& argument)
{
    switch (name) {
    case MethodName::getUserInfo:
        m_watch->pollNow();
        break;
    case MethodName::signIn:
    case MethodName::showInvent:
        Q_EMIT mainFrameRequested(name);
        break;
    case MethodName::showSignIn:
        // A text is taken as it is. Other values are wrapped in an object with one field, since
        // readText() reads a field by name. The home page offers the check-in only if the result
        // is exactly "1".
        m_showCheckin = argument.isString()
            ? argument.toString()
            : readText(QJsonObject{{QStringLiteral("v"), argument}}, QStringLiteral("v"));
        m_userConfigReady = QStringLiteral("1");
        Q_EMIT changed();
        break;
    // The remaining names are listed instead of caught by a default, so a compiler that checks
    // switches over enums can point out a newly added one.
    case MethodName::closePopup:
    case MethodName::curRegion:
    case MethodName::tocharge:
    case MethodName::closeIdentity:
    case MethodName::closenewuser:
    case MethodName::openIdentity:
    case MethodName::toInvitelist:
    case MethodName::identity:
    case MethodName::logout:
        // The main frame's own names.
        break;
    }
}
