#include "ui/shell/root_controller.h"

#include "core/config/client_config.h"
#include "core/flow/flow_rules.h"
#include "core/log/log.h"
#include "core/record/record_read.h"
#include "core/state/event_bus.h"
#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "core/state/preference_store.h"
#include "net/api/api_login.h"
#include "net/json/hidden_fields.h"
#include "net/json/ordered_json.h"
#include "net/push/web_socket.h"
#include "ui/shell/dialog_closer.h"
#include "ui/shell/held_machine.h"
#include "ui/widgets/global_toast.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString fallbackBitRate = QStringLiteral("4500000-2");
constexpr int defaultQrLifetime = 120;
constexpr int heartbeatCode = 10000;
constexpr int notLoggedIn = 3584901;
constexpr int replacedLogin = 3584909;
constexpr int kickAfterHeartbeats = 6;

QString text(const QJsonValue& value)
{
    return QString::fromUtf8(OrderedJson::encodeValue(HiddenFields::hideSecrets(value)));
}

QJsonObject unloadedRecord()
{
    return QJsonObject{{QStringLiteral("res_state"), -1}};
}

QLatin1String loginTypeNow()
{
    return GlobalNotify::instance().loginType() == LOGIN_TYPE::PHONE ? LOGIN_TYPE::PHONE : LOGIN_TYPE::QRCODE;
}

// Every press anywhere in the window is published as "tap" before it reaches the screens.
class TapPublisher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counted at the window, which sees each press once; widgets may see it
        // several times as it propagates to their parents.
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType())
            EventBus::instance().publish(QStringLiteral("tap"), QStringLiteral("0"));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

RootController::RootController(QObject* parent)
    : QObject(parent)
    , m_dialogCloser(new DialogCloser(this))
    , m_userRecord(unloadedRecord())
{
    m_qrTimer.setParent(this);
    m_loginPoll.setParent(this);
    m_userPoll.setParent(this);
    connect(&m_qrTimer, &QTimer::timeout, this, [this] {
        if (m_qrSecondsLeft > 1) {
            --m_qrSecondsLeft;
            return;
        }
        Log::info(QStringLiteral("二维码失效"));
        m_qrTimer.stop();
        GlobalNotify::instance().setQrcodeValid(false);
    });
    connect(&m_loginPoll, &QTimer::timeout, this, [this] { getLoginInfo(); });
    connect(&m_userPoll, &QTimer::timeout, this, [this] { getUserInfoFn(); });
    publishTaps();
    EventBus::instance().subscribe(QStringLiteral("MFM"), [self = QPointer<RootController>(this)](
                                                              const QString& topic, const QVariant& data) {
        if (self)
            self->onFmMsg(topic, data);
    });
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
    m_intervals = intervals;
}

void RootController::start()
{
    initData();
}

void RootController::publishTaps()
{
    QCoreApplication::instance()->installEventFilter(new TapPublisher(this));
}

void RootController::killFlow(const QString& reason)
{
    if (m_services.killFlow)
        m_services.killFlow(reason);
}

void RootController::setUserRecord(QJsonObject record)
{
    m_userRecord = std::move(record);
    Q_EMIT changed();
}

// ---- start-up ---------------------------------------------------------------

QCoro::Task<void> RootController::initData()
{
    QPointer<RootController> self(this);
    Log::info(QString(), {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("OPENAPP"))});
    co_await checkSharedPreferences();
    if (!self)
        co_return;
    if (m_services.initBridge)
        m_services.initBridge();
    const std::optional<ConfigInfo> config = co_await ClientConfig::shared().getConfigInfo();
    if (!self)
        co_return;
    if (!config) {
        Log::error(QStringLiteral("initData err ") + ClientConfig::shared().lastError());
        co_return;
    }
    if (m_services.checkUpdaterVersion)
        m_services.checkUpdaterVersion();
    settingInit(*config);
    GlobalState::init();
    GlobalState::initflowID();
    checkLoginStatus();
    m_startupFinished = true;
    Q_EMIT startupStepsDone();
}

QCoro::Task<void> RootController::checkSharedPreferences()
{
    QPointer<RootController> self(this);
    PreferenceStore& prefs = PreferenceStore::instance();
    if (!prefs.open()) {
        // An unusable store is replaced by a fresh one rather than stopping the client.
        const QString path = prefs.filePath();
        Log::info(QStringLiteral("【checkSharedPreferences】 error: ") + QStringLiteral("cannot open ") + path);
        if (QFile::exists(path)) {
            if (prefs.deleteFile())
                Log::info(QStringLiteral("文件已删除: ") + path);
            else
                Log::error(QStringLiteral("删除文件时出错: ") + QStringLiteral("cannot remove ") + path);
        } else {
            Log::info(QStringLiteral("文件不存在: ") + path);
        }
        prefs.close();
        prefs.open();
    }
    prefs.remove(QStringLiteral("curZore"));
    prefs.remove(QStringLiteral("userphone"));
    co_await prefs.loadSecrets();
    if (!self)
        co_return;
}

void RootController::settingInit(const ConfigInfo& config)
{
    GlobalNotify& shared = GlobalNotify::instance();
    const PreferenceStore& prefs = PreferenceStore::instance();
    const QString storedQuality = prefs.text(QStringLiteral("qualitys"));
    const QString storedMode = prefs.text(QStringLiteral("themeMode"));
    const QString mode = storedMode.isEmpty() ? QString(THEME_MODE::DARK) : storedMode;
    QString quality = storedQuality;
    if (quality.isEmpty())
        quality = config.bit_rate.at(1).toObject().value(QStringLiteral("value")).toString();
    if (quality.isEmpty()) {
        Log::error(QStringLiteral("settingInit err ") + QStringLiteral("no bit_rate entry at index 1"));
        shared.setThemeMode(THEME_MODE::DARK);
        shared.setBitRate(fallbackBitRate);
        return;
    }
    Log::info(QStringLiteral("settingInit ") + storedMode + QStringLiteral(" --- ") + storedQuality
              + QStringLiteral(" cur setting quality=") + quality + QStringLiteral(", themeMode=") + mode);
    shared.setBitRate(quality);
    shared.setThemeMode(mode);
}

QCoro::Task<void> RootController::checkLoginStatus()
{
    QPointer<RootController> self(this);
    PreferenceStore& prefs = PreferenceStore::instance();
    // Without a credential store the token did not survive the last run.
    const bool isAutoLogin = prefs.boolean(QStringLiteral("isAutoLogin"), false) && prefs.secretsPersist();
    const qint64 uid = prefs.integer(QStringLiteral("uid"), 0);
    Log::info(QStringLiteral("checkLoginStatus isAutoLogin: ") + (isAutoLogin ? QStringLiteral("true") : QStringLiteral("false"))
                  + QStringLiteral(" - uid: ") + QString::number(uid),
              {.isReport = false});
    getWxQrcodeFn();
    if (isAutoLogin && uid != 0) {
        Log::info(QStringLiteral("用户自动登录 ---> ") + QString::number(uid));
        Log::info(QString(), {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("LOGIN_3"))});
        pollLoginInfo();
        const QJsonObject answer = co_await api::checklogin();
        if (!self)
            co_return;
        tryLogin(answer);
        co_return;
    }
    Log::info(QStringLiteral("checkLoginStatus：not autoLogin"));
    prefs.remove(QStringLiteral("uid"));
    pollLoginInfo();
}

// ---- QR code and login poll -----------------------------------------------

void RootController::getWxQrcodeFn()
{
    fetchQrcode();
}

QCoro::Task<void> RootController::fetchQrcode()
{
    QPointer<RootController> self(this);
    const QJsonObject answer = co_await api::getwxqrcodeForLogin();
    if (!self)
        co_return;
    GlobalNotify& shared = GlobalNotify::instance();
    shared.setQrcodeValid(true);
    startQrCountdown(int(readInt(answer, QStringLiteral("expire_seconds"), defaultQrLifetime)));
    const QString buffer = readText(answer, QStringLiteral("qrcode_buff"));
    const qsizetype comma = buffer.indexOf(QLatin1Char(','));
    shared.setWxQrcode(comma < 0 ? QString() : buffer.mid(comma + 1));
}

void RootController::startQrCountdown(int seconds)
{
    m_qrTimer.stop();
    m_qrSecondsLeft = seconds;
    m_qrTimer.start(m_intervals.qrTickMs);
}

void RootController::pollLoginInfo()
{
    m_loginPoll.stop();
    m_loginPoll.start(m_intervals.loginPollMs);
}

QCoro::Task<void> RootController::getLoginInfo()
{
    QPointer<RootController> self(this);
    const QJsonObject answer = co_await api::checkwxqrcodeinfo();
    if (!self)
        co_return;
    GlobalNotify& shared = GlobalNotify::instance();
    // A late answer must not undo a login that completed meanwhile.
    if (shared.loginState() == LOGIN_STATE::LOGIN_AUTH)
        co_return;
    const bool qrTab = loginTypeNow() == LOGIN_TYPE::QRCODE;
    const qint64 uid = readInt(answer, QStringLiteral("uid"), 0);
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
    tryLoginTask(std::move(answer));
}

QCoro::Task<void> RootController::tryLoginTask(QJsonObject answer)
{
    QJsonObject shown = answer;
    shown.remove(QStringLiteral("token"));
    Log::info(QStringLiteral("tryLogin ------> : ") + text(shown));
    const QJsonValue token = answer.value(QStringLiteral("token"));
    const QJsonValue uid = answer.value(QStringLiteral("uid"));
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
    GlobalNotify::instance().setToken(token.toString());
    PreferenceStore& prefs = PreferenceStore::instance();
    prefs.setValue(QStringLiteral("token"), token.toString());
    prefs.setValue(QStringLiteral("uid"), qint64(uid.toDouble()));
    setUserRecord(answer);
    if (readInt(answer, QStringLiteral("is_login"), 0) == 1) {
        m_showLoginKick = true;
        Q_EMIT changed();
        co_return;
    }
    co_await setLoginState(answer);
}

QCoro::Task<void> RootController::setLoginState(QJsonObject answer)
{
    QPointer<RootController> self(this);
    GlobalNotify& shared = GlobalNotify::instance();
    if (loginCompleted()) {
        // Each login completes once, whichever of the QR poll, the take-over
        // prompt or the login form answers first.
        Log::info(QStringLiteral("setLoginState: login already complete"));
        co_return;
    }
    if (!answer.contains(QStringLiteral("phone"))) {
        Log::error(QStringLiteral("setLoginState err ") + QStringLiteral("login answer without phone"));
        co_return;
    }
    const QString phone = readText(answer, QStringLiteral("phone"));
    if (phone.isEmpty()) {
        shared.setLoginState(LOGIN_STATE::LOGIN_NOT_BIND);
        co_return;
    }
    Log::info(QStringLiteral("用户扫码登录,手机号码: ") + phone + QLatin1Char(' '));
    m_qrTimer.stop();
    m_loginPoll.stop();
    pollUserInfo();
    ++m_loginSerial;
    shared.setLoginState(LOGIN_STATE::LOGIN_AUTH);
    GlobalToast::showSuccessToast(QStringLiteral("登录成功"));
    co_await afterLoginChecks(answer, m_loginSerial);
    if (!self)
        co_return;
}

bool RootController::loginCompleted() const
{
    return GlobalNotify::instance().loginState() == LOGIN_STATE::LOGIN_AUTH;
}

bool RootController::sameLogin(int loginSerial) const
{
    return loginSerial == m_loginSerial && loginCompleted();
}

QCoro::Task<void> RootController::afterLoginChecks(QJsonObject answer, int loginSerial)
{
    QPointer<RootController> self(this);
    const std::optional<QJsonObject> record = co_await api::getUserInfo();
    // A logout (and maybe a new login) meanwhile: these checks were for a login that is gone.
    if (!self || !sameLogin(loginSerial))
        co_return;
    if (m_services.checkAndBind)
        m_services.checkAndBind(record && !record->isEmpty() ? *record : answer);
    const QString phone = readText(answer, QStringLiteral("phone"));
    if (!m_updateChecked) {
        if (m_services.deleteDownloadZip)
            co_await m_services.deleteDownloadZip();
        if (!self || !sameLogin(loginSerial))
            co_return;
        m_updateChecked = true;
        if (m_services.checkUpdate)
            m_services.checkUpdate(phone);
    }
    if (!m_wsStarted) {
        const qint64 uid = readInt(answer, QStringLiteral("uid"), 0);
        Log::info(QStringLiteral("【WebSocket】Login success connect >>> ") + QString::number(uid));
        m_wsStarted = true;
        startPushChannel(uid, loginSerial);
        if (GlobalNotify::instance().autoLogin())
            PreferenceStore::instance().setValue(QStringLiteral("isAutoLogin"), true);
    }
}

void RootController::startPushChannel(qint64 uid, int loginSerial)
{
    QTimer::singleShot(m_intervals.pushStartDelayMs, this, [this, uid, loginSerial] {
        // Only for the login that asked: not after its logout, nor for the next login.
        if (!sameLogin(loginSerial))
            return;
        WebSocket::close();
        WebSocket::clear();
        WebSocket::init(uid);
    });
}

// ---- user poll ----------------------------------------------------------

void RootController::pollUserInfo()
{
    m_userPoll.stop();
    m_userPoll.start(m_intervals.userPollMs);
}

QCoro::Task<void> RootController::getUserInfoFn()
{
    QPointer<RootController> self(this);
    std::optional<QJsonObject> result = co_await api::getUserInfo();
    if (!self || !result)
        co_return;
    if (result->contains(QStringLiteral("code")) && !result->contains(QStringLiteral("uid"))) {
        const qint64 code = readInt(*result, QStringLiteral("code"), 0);
        if (code == notLoggedIn || code == replacedLogin) {
            Log::error(QStringLiteral("【getUserInfoFn】: 用户未登录 ") + text(*result));
            handleLogout(999);
            co_return;
        }
        if (code == -1) {
            m_networkOk = false;
            co_return;
        }
    }
    if (result->isEmpty())
        co_return;
    // An error answer is kept and shown, but must not make the client forget a
    // machine it holds or the balance it last saw.
    QJsonObject record = HeldMachine::isUserRecord(*result) ? *result
                                                                  : HeldMachine::keptThrough(*result, m_userRecord);
    toJudyUserResult(record);
    setUserRecord(record);
    if (!m_networkOk) {
        Log::info(QStringLiteral("【getUserInfoFn】: 网络连接恢复"));
        m_networkOk = true;
    }
}

void RootController::toJudyUserResult(QJsonObject& record)
{
    // The check writes its defaults into both records as they are kept.
    QJsonObject& previous = m_userRecord;
    if (!isUseOut(previous, record))
        return;
    const QString reason = QStringLiteral("users no rights kill FM: coin: ") + readText(record, QStringLiteral("coin"))
        + QStringLiteral("->") + readText(previous, QStringLiteral("coin")) + QStringLiteral(" duration: ")
        + readText(record, QStringLiteral("duration")) + QStringLiteral("->")
        + readText(previous, QStringLiteral("duration"));
    Log::info(reason, {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ENDFLOW"))});
    killFlow(reason);
}

void RootController::checkUserIsFree()
{
    const qint64 uid = readInt(m_userRecord, QStringLiteral("uid"), 0);
    const int state = int(readInt(m_userRecord, QStringLiteral("res_state"), -2));
    if (uid == 0)
        return;
    if (!isFree(state)) {
        m_disconnectCount = 0;
        return;
    }
    ++m_disconnectCount;
    const QString line = QStringLiteral("detection resource has been released disconnectCount=")
        + QString::number(m_disconnectCount) + QStringLiteral(" res_state=") + QString::number(state)
        + QStringLiteral(" kill FM");
    Log::info(line);
    if (m_disconnectCount > kickAfterHeartbeats) {
        m_disconnectCount = 0;
        Log::info(line, {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ENDFLOW"))});
        killFlow(line);
    }
}

void RootController::onFmMsg(const QString& topic, const QVariant& data)
{
    if (topic == QLatin1String("FMMsg") && data.toInt() == heartbeatCode)
        checkUserIsFree();
}

// ---- logout, kick ---------------------------------------------------------

void RootController::handleLogout(int type)
{
    handleLogoutTask(type);
}

QCoro::Task<void> RootController::handleLogoutTask(int type)
{
    QPointer<RootController> self(this);
    GlobalNotify& shared = GlobalNotify::instance();
    Log::info(QStringLiteral("Main handleLogout --->") + shared.loginState() + QStringLiteral("-->") + QString::number(type));
    if (shared.loginState() == LOGIN_STATE::NOT_LOGIN)
        co_return;
    // From here on, work started for this login no longer applies.
    ++m_loginSerial;
    if (type != 999) {
        co_await api::logout();
        if (!self)
            co_return;
    }
    m_showCheckin = QStringLiteral("0");
    m_userConfigReady = QStringLiteral("0");
    setUserRecord(unloadedRecord());
    m_dialogCloser->closeOpenDialogs();
    killFlow(QStringLiteral("Main handleLogout: kill Fennimar.exe: logout!"));
    PreferenceStore& prefs = PreferenceStore::instance();
    prefs.remove(QStringLiteral("userphone"));
    GlobalState::init();
    if (type != 2) {
        prefs.remove(QStringLiteral("uid"));
        prefs.remove(QStringLiteral("token"));
        prefs.remove(QStringLiteral("isAutoLogin"));
    }
    shared.setLoginType(LOGIN_TYPE::QRCODE);
    shared.setLoginState(LOGIN_STATE::NOT_LOGIN);
    shared.setWxQrcode(QString());
    shared.setToken(QString());
    WebSocket::close();
    WebSocket::clear();
    WebSocket::cancelReconnect();
    m_userPoll.stop();
    m_networkOk = true;
    m_wsStarted = false;
    m_showLoginKick = false;
    Q_EMIT changed();
    QTimer::singleShot(m_intervals.newQrDelayMs, this, [this] {
        Log::info(QStringLiteral("【Main】 handleLogout: 重新获取二维码，重新轮询登录信息"));
        getWxQrcodeFn();
        pollLoginInfo();
    });
}

void RootController::handleLoginKick(int choice)
{
    handleLoginKickTask(choice);
}

QCoro::Task<void> RootController::handleLoginKickTask(int choice)
{
    QPointer<RootController> self(this);
    // One choice at a time: a second press on the prompt must not send a
    // second take-over.
    if (m_loginKickRunning)
        co_return;
    if (choice == 1) {
        m_loginKickRunning = true;
        const QJsonObject request{{QStringLiteral("token"), GlobalNotify::instance().token()}};
        const QJsonObject answer = co_await api::kickuser(request);
        if (!self)
            co_return;
        Log::info(QStringLiteral("【handleLoginKick】 resp ----> ") + text(answer));
        const std::optional<QJsonObject> record = co_await api::getUserInfo();
        if (!self)
            co_return;
        m_loginKickRunning = false;
        if (!record)
            co_return; // the prompt stays for another choice
        setLoginState(*record);
    } else {
        getWxQrcodeFn();
        GlobalNotify::instance().setToken(QString());
    }
    m_showLoginKick = false;
    Q_EMIT changed();
}

void RootController::showKickNoticeDialog()
{
    handleLogout(999);
    killFlow(QStringLiteral("kill Fennimar.exe: kick notice!"));
    m_showNotice = true;
    Q_EMIT changed();
}

void RootController::backByKick()
{
    m_showNotice = false;
    Q_EMIT changed();
}

void RootController::toMethod(const QString& name, const QJsonValue& argument)
{
    if (name == QLatin1String("getUserInfo")) {
        getUserInfoFn();
    } else if (name == QLatin1String("signIn") || name == QLatin1String("showInvent")) {
        Q_EMIT mainFrameRequested(name);
    } else if (name == QLatin1String("showSignIn")) {
        m_showCheckin = argument.isString() ? argument.toString() : readText(QJsonObject{{QStringLiteral("v"), argument}}, QStringLiteral("v"));
        m_userConfigReady = QStringLiteral("1");
        Q_EMIT changed();
    }
}

// ---- self-update dialog ---------------------------------------------------

void RootController::offerUpdate(const QString& downloadUrl)
{
    m_downloadUrl = downloadUrl;
    m_showUpdate = true;
    Q_EMIT changed();
}

void RootController::setProgress(double progress)
{
    m_progress = progress;
    Q_EMIT changed();
}

void RootController::setUpdateError(const QString& message)
{
    m_updateError = message;
    Q_EMIT changed();
}

void RootController::handleUpdate(bool accept)
{
    m_showUpdate = accept;
    m_updateError.clear();
    Q_EMIT changed();
    if (accept)
        Q_EMIT updateAccepted(m_downloadUrl);
}
