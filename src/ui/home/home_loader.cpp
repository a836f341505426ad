/*
 * Loads what the main frame needs at its start: shop and network settings, banners and the user
 * record. initData() starts the three tasks independently, so their answers may come in any order.
 * Results leave as signals, stored preferences and calls to the root method. When an answer
 * arrives, a task checks its TaskLife before using it, since the loader may have been destroyed
 * meanwhile.
 */
#include "ui/home/home_loader.h"

#include "core/codes/fm_code.h"
#include "core/config/client_config.h"
#include "core/flow/res_state.h"
#include "core/log/log.h"
#include "core/login/new_user_gift.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "net/api/api_flow.h"
#include "net/api/api_login.h"
#include "ui/tasks/run_for.h"

#include <QJsonDocument>

namespace {

const QString shopShown = QStringLiteral("1");

// A configuration value as text; empty for an absent or null one.
QString configText(const QJsonValue& value)
{
    // Wraps the value in a one-key object so that readText()'s conversion rules apply to it too.
    return readText(QJsonObject{{QStringLiteral("v"), value}}, QStringLiteral("v"));
}

// A configuration the answer carries as JSON text: absent, null or "" is an
// empty map; anything else must be the text of a JSON object.
std::optional<QJsonObject> decodedObject(const QJsonValue& value, const char* key, QString* error)
{
    if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty()))
        return QJsonObject();
    // A value that is not a string is not parsed and leaves doc empty, so it ends as an error
    // below.
    QJsonParseError parse{};
    const QJsonDocument doc = value.isString() ? QJsonDocument::fromJson(value.toString().toUtf8(), &parse)
                                               : QJsonDocument();
    if (doc.isObject())
        return doc.object();
    // The text "{" reports the parser's own error; "[1]" parses without one, so the fixed reason
    // is used.
    const QString reason = parse.error != QJsonParseError::NoError ? parse.errorString()
                                                                   : QStringLiteral("not the text of a JSON object");
    *error = QLatin1String(key) + QStringLiteral(": ") + reason;
    return std::nullopt;
}

// The server's value when it says something, else the client configuration's.
QString serverOrClient(const QJsonObject& server, const char* key, const QJsonValue& fallback)
{
    // A server "0" wins over a client "1" because it is not empty; an empty text leaves the choice
    // to the client.
    const QString value = readText(server, QLatin1String(key));
    return value.isEmpty() ? configText(fallback) : value;
}

} // namespace

HomeLoader::HomeLoader(RootMethod rootMethod, QObject* parent)
    : QObject(parent)
    , m_rootMethod(std::move(rootMethod))
{
}

void HomeLoader::initData()
{
    runFor(this, QStringLiteral("setUserConfig err "), &HomeLoader::setUserConfig);
    runFor(this, QStringLiteral("getBannerlistFn err "), &HomeLoader::getBannerlistFn);
    runFor(this, QStringLiteral("getUserInfoFn err "), &HomeLoader::getUserInfoFn);
}

void HomeLoader::askRoot(MethodName name, const QJsonValue& argument) const
{
    if (m_rootMethod)
        m_rootMethod(name, argument);
}

// Client configuration first, server answer on top of it. If the first is missing or the second
// cannot be decoded, userConfigFallback() settles the shop and check-in switches instead.
QCoro::Task<void> HomeLoader::setUserConfig(TaskLife life)
{
    const std::optional<ConfigInfo> config = co_await ClientConfig::shared().getConfigInfo();
    if (!life.alive())
        co_return;
    if (!config) {
        const QString error = ClientConfig::shared().lastError();
        co_await userConfigFallback(life, error);
        co_return;
    }
    PreferenceStore& prefs = PreferenceStore::instance();
    // Stored before the request, so the client's net_type is already in place if the server's
    // answer is refused below.
    prefs.setValue(PrefKey::net_type, configText(config->net_type));
    const QJsonObject answer = co_await api::userconfig();
    if (!life.alive())
        co_return;
    QString error;
    const std::optional<QJsonObject> userConfig = decodedObject(answer.value(QStringLiteral("user_config")),
                                                                "user_config", &error);
    // Skipped after a failed user_config, which leaves its reason in error for the log.
    const std::optional<QJsonObject> streamConfig = userConfig
        ? decodedObject(answer.value(QStringLiteral("stream_config")), "stream_config", &error)
        : std::nullopt;
    if (!userConfig || !streamConfig) {
        co_await userConfigFallback(life, error);
        co_return;
    }
    const QString showShop = serverOrClient(*userConfig, "show_shop", config->show_shop);
    const QString showCheckin = serverOrClient(*userConfig, "show_checkin", config->show_checkin);
    const QString netType = serverOrClient(*streamConfig, "net_type", config->net_type);
    // Both sources empty means the shop is shown.
    const QString shown = showShop.isEmpty() ? shopShown : showShop;
    prefs.setValue(PrefKey::show_shop, shown);
    prefs.setValue(PrefKey::net_type, netType);
    prefs.setValue(PrefKey::uprotocol, configText(config->user_protocol_url));
    prefs.setValue(PrefKey::pprotocol, configText(config->privacy_protocol_url));
    prefs.setValue(PrefKey::bprotocol, configText(config->buy_protocol_url));
    // Emitted after the preferences are written, so a slot that reads them finds the new values.
    Q_EMIT showShopLoaded(shown);
    // Passed on as it is, so it can be empty here; the fallback sends "1".
    askRoot(MethodName::showSignIn, showCheckin);
}

// Writes show_shop alone: net_type and the protocol addresses keep what was stored before.
QCoro::Task<void> HomeLoader::userConfigFallback(TaskLife life, QString error)
{
    Log::error(QStringLiteral("setUserConfig err ") + error);
    // The store follows the client configuration; the check-in switch is on.
    const std::optional<ConfigInfo> config = co_await ClientConfig::shared().getConfigInfo();
    if (!life.alive())
        co_return;
    // The configuration may be missing again; the empty text then turns into "1".
    const QString showShop = config ? configText(config->show_shop) : QString();
    const QString shown = showShop.isEmpty() ? shopShown : showShop;
    PreferenceStore::instance().setValue(PrefKey::show_shop, shown);
    Q_EMIT showShopLoaded(shown);
    askRoot(MethodName::showSignIn, QStringLiteral("1"));
}

QCoro::Task<void> HomeLoader::getBannerlistFn(TaskLife life)
{
    const QJsonObject answer = co_await api::getBannerlist();
    if (!life.alive())
        co_return;
    const QJsonValue list = answer.value(QStringLiteral("list"));
    // No list leaves the banners as they are, while an empty one is still announced and can clear
    // them.
    if (list.isUndefined() || list.isNull())
        co_return;
    Q_EMIT bannersLoaded(list.toArray());
}

QCoro::Task<void> HomeLoader::getUserInfoFn(TaskLife life)
{
    const std::optional<QJsonObject> record = co_await api::getUserInfo();
    if (!life.alive() || !record || record->isEmpty())
        co_return;
    PreferenceStore::instance().setValue(PrefKey::userphone, readText(*record, RecordKey::phone));
    const qint64 state = readInt(*record, RecordKey::res_state, resStateNotLoaded);
    if (state == resStateMap.inuse) {
        // The client was closed while in use: the service hears it once.
        Log::info(QStringLiteral("user login and res_state=") + QString::number(state)
                      + QStringLiteral(" should userevent request 10004"),
                  {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ClSOEFM"))});
        const QJsonObject request{{QStringLiteral("event"), FMCODE::quitApp}};
        // Not awaited: the record below goes out without waiting for the service's answer.
        api::userevent(request);
    }
    Q_EMIT userRecordLoaded(*record);
}

// Reads the stored gift text without a request. No text gives nothing quietly; a malformed one is
// logged first and also gives nothing, and the text stays stored either way.
std::optional<QJsonObject> HomeLoader::newUserActivity()
{
    const QString stored = PreferenceStore::instance().text(PrefKey::new_user_ctivity);
    if (stored.isEmpty())
        return std::nullopt;
    const std::optional<NewUserGift> gift = NewUserGift::fromStoredText(stored);
    if (!gift) {
        Log::error(QStringLiteral("showNewUserActivity err ") + QStringLiteral("malformed gift text: ") + stored);
        return std::nullopt;
    }
    return QJsonObject{{QStringLiteral("saleType"), gift->saleType},
                       {QStringLiteral("saleValue"), gift->saleValue},
                       {QStringLiteral("salePeriodText"), gift->salePeriodText}};
}
