#include "ui/home/home_model.h"

#include "core/config/client_config.h"
#include "core/flow/flow_rules.h"
#include "core/flow/res_state.h"
#include "core/log/log.h"
#include "core/record/record_read.h"
#include "core/state/event_bus.h"
#include "core/state/preference_store.h"
#include "net/api/api_flow.h"
#include "net/api/api_login.h"
#include "net/json/hidden_fields.h"
#include "net/json/ordered_json.h"
#include "net/push/push_event.h"
#include "ui/home/new_user_gift.h"
#include "ui/shell/held_machine.h"
#include "ui/widgets/global_toast.h"

#include <QJsonDocument>
#include <QPointer>

namespace {

constexpr int firstFrame = 10002;
constexpr int closeApp = 10005;
constexpr int leftInUse = 10004;

const QStringList popupFlags{QStringLiteral("pay"),     QStringLiteral("account"),    QStringLiteral("region"),
                             QStringLiteral("signin"),  QStringLiteral("identity"),   QStringLiteral("newUser"),
                             QStringLiteral("invitePage"), QStringLiteral("inviteList")};

QString text(const QJsonValue& value)
{
    return QString::fromUtf8(OrderedJson::encodeValue(HiddenFields::hideSecrets(value)));
}

// A configuration value as text; empty for an absent or null one.
QString configText(const QJsonValue& value)
{
    return readText(QJsonObject{{QStringLiteral("v"), value}}, QStringLiteral("v"));
}

// A configuration the answer carries as JSON text: absent, null or "" is an
// empty map; anything else must be the text of a JSON object.
std::optional<QJsonObject> decodedObject(const QJsonValue& value, const char* key, QString* error)
{
    if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty()))
        return QJsonObject();
    QJsonParseError parse{};
    const QJsonDocument doc = value.isString() ? QJsonDocument::fromJson(value.toString().toUtf8(), &parse)
                                               : QJsonDocument();
    if (doc.isObject())
        return doc.object();
    const QString reason = parse.error != QJsonParseError::NoError ? parse.errorString()
                                                                   : QStringLiteral("not the text of a JSON object");
    *error = QLatin1String(key) + QStringLiteral(": ") + reason;
    return std::nullopt;
}

} // namespace

HomeModel::HomeModel(HomeCallbacks callbacks, QJsonObject userRecord, QObject* parent)
    : QObject(parent)
    , m_callbacks(std::move(callbacks))
    , m_userRecord(std::move(userRecord))
{
    for (const QString& flag : popupFlags)
        m_popups.insert(flag, 0);
}

void HomeModel::start()
{
    initData();
    QPointer<HomeModel> self(this);
    EventBus::instance().subscribe(QStringLiteral("FM"), [self](const QString& topic, const QVariant& data) {
        if (self)
            self->onFmMsg(topic, data);
    });
    EventBus::instance().subscribe(QStringLiteral("WS"), [self](const QString& topic, const QVariant& data) {
        if (self)
            self->onWsMsg(topic, data);
    });
    showNewUserActivity();
}

void HomeModel::initData()
{
    setUserConfig();
    getBannerlistFn();
    getUserInfoFn();
}

QCoro::Task<void> HomeModel::setUserConfig()
{
    QPointer<HomeModel> self(this);
    const std::optional<ConfigInfo> config = co_await ClientConfig::shared().getConfigInfo();
    if (!self)
        co_return;
    if (!config) {
        co_await userConfigFallback(ClientConfig::shared().lastError());
        co_return;
    }
    PreferenceStore& prefs = PreferenceStore::instance();
    prefs.setValue(QStringLiteral("net_type"), configText(config->net_type));
    const QJsonObject answer = co_await api::userconfig();
    if (!self)
        co_return;
    QString error;
    const std::optional<QJsonObject> userConfig = decodedObject(answer.value(QStringLiteral("user_config")), "user_config", &error);
    const std::optional<QJsonObject> streamConfig
        = userConfig ? decodedObject(answer.value(QStringLiteral("stream_config")), "stream_config", &error) : std::nullopt;
    if (!userConfig || !streamConfig) {
        co_await userConfigFallback(error);
        co_return;
    }
    const auto pick = [](const QJsonObject& server, const char* key, const QJsonValue& fallback) {
        const QString value = readText(server, QLatin1String(key));
        return value.isEmpty() ? configText(fallback) : value;
    };
    const QString showShop = pick(*userConfig, "show_shop", config->show_shop);
    const QString showCheckin = pick(*userConfig, "show_checkin", config->show_checkin);
    const QString netType = pick(*streamConfig, "net_type", config->net_type);
    m_showShop = showShop.isEmpty() ? QStringLiteral("1") : showShop;
    prefs.setValue(QStringLiteral("show_shop"), m_showShop);
    prefs.setValue(QStringLiteral("net_type"), netType);
    prefs.setValue(QStringLiteral("uprotocol"), configText(config->user_protocol_url));
    prefs.setValue(QStringLiteral("pprotocol"), configText(config->privacy_protocol_url));
    prefs.setValue(QStringLiteral("bprotocol"), configText(config->buy_protocol_url));
    if (m_callbacks.toMethod)
        m_callbacks.toMethod(QStringLiteral("showSignIn"), showCheckin);
    Q_EMIT changed();
}

QCoro::Task<void> HomeModel::userConfigFallback(QString error)
{
    QPointer<HomeModel> self(this);
    Log::error(QStringLiteral("setUserConfig err ") + error);
    // The store follows the client configuration; the check-in switch is on.
    const std::optional<ConfigInfo> config = co_await ClientConfig::shared().getConfigInfo();
    if (!self)
        co_return;
    const QString showShop = config ? configText(config->show_shop) : QString();
    m_showShop = showShop.isEmpty() ? QStringLiteral("1") : showShop;
    PreferenceStore::instance().setValue(QStringLiteral("show_shop"), m_showShop);
    if (m_callbacks.toMethod)
        m_callbacks.toMethod(QStringLiteral("showSignIn"), QStringLiteral("1"));
    Q_EMIT changed();
}

QCoro::Task<void> HomeModel::getBannerlistFn()
{
    QPointer<HomeModel> self(this);
    const QJsonObject answer = co_await api::getBannerlist();
    if (!self)
        co_return;
    const QJsonValue list = answer.value(QStringLiteral("list"));
    if (list.isUndefined() || list.isNull())
        co_return;
    m_bannerList = list.toArray();
    Q_EMIT changed();
}

QCoro::Task<void> HomeModel::getUserInfoFn()
{
    QPointer<HomeModel> self(this);
    const std::optional<QJsonObject> record = co_await api::getUserInfo();
    if (!self || !record || record->isEmpty())
        co_return;
    m_userRecord = HeldMachine::isUserRecord(*record) ? *record : HeldMachine::keptThrough(*record, m_userRecord);
    PreferenceStore::instance().setValue(QStringLiteral("userphone"), readText(*record, QStringLiteral("phone")));
    const qint64 state = readInt(*record, QStringLiteral("res_state"), -1);
    if (state == resStateMap.inuse) {
        Log::info(QStringLiteral("user login and res_state=") + QString::number(state)
                      + QStringLiteral(" should userevent request 10004"),
                  {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ClSOEFM"))});
        const QJsonObject request{{QStringLiteral("event"), leftInUse}};
        api::userevent(request);
    }
    Q_EMIT changed();
}

void HomeModel::setUserRecordFromRoot(QJsonObject record)
{
    toJudyPayResult(record);
    if (record == m_userRecord)
        return; // handed down again on every rebuild: nothing to redraw
    m_userRecord = std::move(record);
    Q_EMIT changed();
}

void HomeModel::toJudyPayResult(QJsonObject& record)
{
    // A check-in prize must not count as a payment.
    if (popup(QStringLiteral("signin")) == 1)
        return;
    // The check writes its defaults into both records as they are kept.
    if (!isCharge(m_userRecord, record))
        return;
    GlobalToast::showSuccessToast(QStringLiteral("充值成功,畅玩任意云桌面"), 200, 36);
    closePopupFn();
}

// ---- pages and popups -----------------------------------------------------

void HomeModel::setPopup(const QString& flag, int shown)
{
    m_popups.insert(flag, shown);
    Q_EMIT changed();
}

void HomeModel::setPageFn(const QString& name, const QJsonObject& data)
{
    if (name == QLatin1String("shop")) {
        m_currentPage = QStringLiteral("1");
        Q_EMIT sideMenuSelected(1);
    } else if (name == QLatin1String("home")) {
        m_currentPage = QStringLiteral("0");
        Q_EMIT sideMenuSelected(0);
    } else if (name == QLatin1String("account")) {
        setPopup(QStringLiteral("account"), 1);
        return;
    } else if (name == QLatin1String("region")) {
        m_regionData = data;
        setPopup(QStringLiteral("region"), 1);
        return;
    } else {
        m_currentPage = name;
        Q_EMIT sideMenuSelected(name.toInt());
    }
    Q_EMIT changed();
}

void HomeModel::closePopupFn()
{
    for (const QString& flag : popupFlags) {
        if (flag != QLatin1String("newUser"))
            m_popups.insert(flag, 0);
    }
    Q_EMIT changed();
}

void HomeModel::closeInvitePopupFn()
{
    setPopup(QStringLiteral("inviteList"), 0);
}

void HomeModel::toRechargeFn(const QJsonObject& payment)
{
    m_paymentData = payment;
    setPopup(QStringLiteral("pay"), 1);
}

void HomeModel::toShowSignIn()
{
    const bool blocked = popup(QStringLiteral("pay")) || popup(QStringLiteral("account")) || popup(QStringLiteral("region"))
        || popup(QStringLiteral("invitePage")) || popup(QStringLiteral("inviteList"));
    if (!blocked)
        setPopup(QStringLiteral("signin"), 1);
}

void HomeModel::toShowInventPage()
{
    const bool blocked = popup(QStringLiteral("pay")) || popup(QStringLiteral("account")) || popup(QStringLiteral("region"))
        || popup(QStringLiteral("signin")) || popup(QStringLiteral("inviteList"));
    if (!blocked)
        setPopup(QStringLiteral("invitePage"), 1);
}

void HomeModel::askRootForUserInfo()
{
    if (m_callbacks.toMethod)
        m_callbacks.toMethod(QStringLiteral("getUserInfo"), QJsonObject());
}

void HomeModel::toMethod(const QString& name, const QJsonValue& data)
{
    if (name == QLatin1String("closePopup")) {
        closePopupFn();
    } else if (name == QLatin1String("curRegion")) {
        Q_EMIT curRegionRequested(data);
        askRootForUserInfo();
    } else if (name == QLatin1String("getUserInfo")) {
        askRootForUserInfo();
    } else if (name == QLatin1String("tocharge")) {
        closePopupFn();
        setPageFn(QStringLiteral("shop"));
    } else if (name == QLatin1String("closeIdentity")) {
        setPopup(QStringLiteral("identity"), 0);
    } else if (name == QLatin1String("closenewuser")) {
        setPopup(QStringLiteral("newUser"), 0);
    } else if (name == QLatin1String("openIdentity")) {
        setPopup(QStringLiteral("identity"), 1);
    } else if (name == QLatin1String("toInvitelist")) {
        setPopup(QStringLiteral("inviteList"), 1);
    } else if (name == QLatin1String("identity")) {
        setPopup(QStringLiteral("identity"), 0);
        askRootForUserInfo();
    } else if (name == QLatin1String("logout")) {
        Q_EMIT logoutRequested();
    }
}

// ---- pushed and streaming-client messages ---------------------------------

void HomeModel::onWsMsg(const QString& topic, const QVariant& data)
{
    if (topic != QLatin1String("WsMsg") || !data.canConvert<PushEvent>())
        return;
    const PushEvent event = data.value<PushEvent>();
    switch (event.kind) {
    case PushEvent::Kind::Malformed:
        Log::error(QStringLiteral("onWsMsg err ") + event.error);
        break;
    case PushEvent::Kind::Shutdown: {
        const QString reason = QStringLiteral("WEBSOCKET SHUTDOWN Kill FM ==>: ") + event.raw;
        Log::info(reason, {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ENDFLOW"))});
        if (m_callbacks.killFlow)
            m_callbacks.killFlow(reason);
        break;
    }
    case PushEvent::Kind::Kick:
        Log::info(QStringLiteral("【WebSocket】 KICK >>>: ") + event.raw,
                  {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ENDFLOW"))});
        if (m_callbacks.showKickNoticeDialog)
            m_callbacks.showKickNoticeDialog();
        break;
    case PushEvent::Kind::Other:
        break;
    }
}

void HomeModel::onFmMsg(const QString& topic, const QVariant& data)
{
    if (topic != QLatin1String("FMMsg"))
        return;
    const int code = data.toInt();
    if (code == firstFrame)
        usereventFn(firstFrame);
    else if (code == closeApp && readInt(m_userRecord, QStringLiteral("res_state"), -1) == resStateMap.inuse)
        usereventFn(leftInUse);
}

void HomeModel::usereventFn(int code)
{
    sendUserevent(code);
}

QCoro::Task<void> HomeModel::sendUserevent(int code)
{
    if (PreferenceStore::instance().integer(QStringLiteral("uid"), 0) == 0)
        co_return;
    QPointer<HomeModel> self(this);
    const QJsonObject request{{QStringLiteral("event"), code}};
    const QJsonObject answer = co_await api::userevent(request);
    if (!self)
        co_return;
    const QString flowId = PreferenceStore::instance().text(QStringLiteral("flow_id"));
    if (code == firstFrame) {
        Log::info(QStringLiteral("userevent firstFrame code=10002"),
                  {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("FirstFrame")), .flow_id = flowId});
    } else {
        Log::info(QStringLiteral("fm leave userevent code=10004"),
                  {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ClSOEFM")), .flow_id = flowId});
    }
    const QJsonObject ret = answer.value(QStringLiteral("ret")).toObject();
    if (!ret.isEmpty() && readInt(ret, QStringLiteral("code"), -1) == 0) {
        Log::info(QStringLiteral("userevent success ") + QString::number(code) + QStringLiteral("= ") + text(answer));
        co_return;
    }
    QTimer::singleShot(m_retryMs, this, [this, code, answer] {
        Log::error(QStringLiteral("userevent err ") + text(answer));
        usereventFn(code);
    });
}

void HomeModel::showNewUserActivity()
{
    const QString stored = PreferenceStore::instance().text(QStringLiteral("new_user_ctivity"));
    if (stored.isEmpty())
        return;
    const std::optional<NewUserGift> gift = NewUserGift::fromStoredText(stored);
    if (!gift) {
        Log::error(QStringLiteral("showNewUserActivity err ") + QStringLiteral("malformed gift text: ") + stored);
        return;
    }
    m_newUserGift = QJsonObject{{QStringLiteral("saleType"), gift->saleType},
                                {QStringLiteral("saleValue"), gift->saleValue},
                                {QStringLiteral("salePeriodText"), gift->salePeriodText}};
    setPopup(QStringLiteral("newUser"), 1);
}

// ---- logout ----------------------------------------------------------------

HomeModel::LogoutState HomeModel::logoutStateNow()
{
    const int state = int(readIntWriteBack(m_userRecord, QStringLiteral("res_state"), -1));
    const qint64 zoneId = readIntWriteBack(m_userRecord, QStringLiteral("zone_id"), -1);
    return {state, zoneId};
}

QCoro::Task<void> HomeModel::confirmLogout(LogoutState shown)
{
    // The state the dialog was opened for decides, not a record that a poll
    // replaced while the user read it: the user confirmed ending that service.
    const int state = shown.resState;
    const bool holdsResource = state == resStateMap.applying || state == resStateMap.inuse
        || state == resStateMap.queue || state == resStateMap.applySuccess;
    HomeCallbacks callbacks = m_callbacks;
    if (holdsResource) {
        if (callbacks.killFlow)
            callbacks.killFlow(QStringLiteral("kill Fennimar.exe: setPage"));
        const QJsonObject request{{QStringLiteral("zone_id"), shown.zoneId}};
        co_await api::toEndFlow(request);
    }
    Log::info(QStringLiteral("user logout cur res_state=") + QString::number(state),
              {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("LOGOUT"))});
    // The frame may already be gone; the root's logout does not depend on it.
    if (callbacks.handleLogout)
        callbacks.handleLogout(1);
}
