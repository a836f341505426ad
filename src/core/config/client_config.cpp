/*
 * Loads the client configuration from a JSON asset, reconciles its client key with the Windows
 * registry and hands out ConfigInfo values. getConfigInfo takes one of three paths: wait for a
 * load in flight, start one, or build the answer from m_cache and m_clientKey. Reading the file
 * does not suspend; the registry commands, run through m_runner, may, and m_pending marks that
 * span for other callers. These members are shared without a lock, so calls from several threads
 * would race on them.
 */
#include "core/config/client_config.h"

#include "core/config/pending_load.h"
#include "core/config/reg_query_output.h"
#include "core/log/log.h"

#include <QCoroSignal>
#include <QFile>
#include <QJsonDocument>

namespace {

const QString registryKeyPath = QStringLiteral("HKLM\\SOFTWARE\\Korvi");
const QString registryValueName = QStringLiteral("ClientKey");
// A relative path, which Qt resolves against the current working directory.
const QString programFolderAsset = QStringLiteral("static/config.json");
// The ":/" prefix makes Qt read this from the resources compiled into the program.
const QString builtInAsset = QStringLiteral(":/static/config.json");

// The file's keys in the order they are read and cached.
const char* const fileKeys[] = {
    "server_url",
    "access_key",
    "client_key",
    "net_type",
    "bit_rate",
    "ws_url",
    "yuv444",
    "show_shop",
    "show_checkin",
    "feedback_url",
    "buy_protocol_url",
    "privacy_protocol_url",
    "user_protocol_url",
    "report_url",
    "report_name",
    "updater_version",
    "report_flow_url",
    "reportflow_name",
    "bwe",
    "adaptiveFEC",
    "rsfec",
};

} // namespace

QList<QPair<QString, QJsonValue>> ConfigInfo::entries() const
{
    // A list rather than a map, so the order is kept. The names are those of the ConfigInfo
    // fields, which differ from the file's in one case: feedbackUrl here is feedback_url in the
    // file.
    return {
        {QStringLiteral("server_url"), server_url},
        {QStringLiteral("access_key"), access_key},
        {QStringLiteral("client_key"), client_key},
        {QStringLiteral("net_type"), net_type},
        {QStringLiteral("bit_rate"), bit_rate},
        {QStringLiteral("ws_url"), ws_url},
        {QStringLiteral("yuv444"), yuv444},
        {QStringLiteral("show_shop"), show_shop},
        {QStringLiteral("show_checkin"), show_checkin},
        {QStringLiteral("feedbackUrl"), feedbackUrl},
        {QStringLiteral("buy_protocol_url"), buy_protocol_url},
        {QStringLiteral("privacy_protocol_url"), privacy_protocol_url},
        {QStringLiteral("user_protocol_url"), user_protocol_url},
        {QStringLiteral("report_url"), report_url},
        {QStringLiteral("report_name"), report_name},
        {QStringLiteral("updater_version"), updater_version},
        {QStringLiteral("report_flow_url"), report_flow_url},
        {QStringLiteral("reportflow_name"), reportflow_name},
        {QStringLiteral("adaptiveFEC"), adaptiveFEC},
        {QStringLiteral("bwe"), bwe},
        {QStringLiteral("rsfec"), rsfec},
    };
}

ClientConfig& ClientConfig::shared()
{
    static ClientConfig config;
    return config;
}

void ClientConfig::resetShared(const QString& assetPath, RegistryRunner runner)
{
    // Assigns over the one shared object, so references from shared() stay valid while what they
    // refer to changes. A load still in flight finds that m_pending is no longer its own and
    // reports failure to those waiting for it.
    shared() = ClientConfig(assetPath, std::move(runner));
}

ClientConfig::ClientConfig(QString assetPath, RegistryRunner runner)
    : m_assetPath(std::move(assetPath))
    , m_runner(std::move(runner))
{
}

QCoro::Task<std::optional<ConfigInfo>> ClientConfig::getConfigInfo()
{
    // server_url is cached before the registry answers: a caller arriving
    // meanwhile would read an unreconciled client key, so it waits instead.
    if (m_pending)
        co_return co_await awaitLoad(m_pending);
    // An empty server_url counts as not loaded, so a file that has it empty is read again on the
    // next call.
    if (m_cache.value(QStringLiteral("server_url")).toString().isEmpty())
        co_return co_await loadAndReconcile();
    co_return cached();
}

// The shared pointer is taken by value: the coroutine's own copy keeps the PendingLoad alive while
// it waits, even after m_pending is cleared.
QCoro::Task<std::optional<ConfigInfo>> ClientConfig::awaitLoad(std::shared_ptr<PendingLoad> pending)
{
    // Wakes on the signal only, so a wait that began after finish() would not end. That is why
    // m_pending is cleared before finish() is called.
    co_await qCoro(pending.get(), &PendingLoad::finished);
    if (!pending->succeeded())
        co_return std::nullopt;
    co_return cached();
}

QCoro::Task<std::optional<ConfigInfo>> ClientConfig::loadAndReconcile()
{
    if (!load())
        co_return std::nullopt;
    const auto pending = std::make_shared<PendingLoad>();
    // Set before the first suspension, so a call that arrives during the registry query finds it
    // and waits instead of starting a second load.
    m_pending = pending;
    const QString clientKey = co_await syncClientKey(m_cache.value(QStringLiteral("client_key")).toString());
    // resetShared() meanwhile: this load belongs to a configuration that was forgotten.
    const bool current = m_pending == pending;
    // When the configuration was replaced, m_pending may already belong to a newer load, so
    // neither it nor the key may be touched.
    if (current) {
        m_clientKey = clientKey;
        m_pending.reset();
    }
    // Called in both cases, since waiting callers would otherwise hang; the flag tells them
    // whether the cache may be used.
    pending->finish(current);
    if (!current)
        co_return std::nullopt;
    co_return cached();
}

ConfigInfo ClientConfig::cached() const
{
    const auto v = [this](const char* key) { return m_cache.value(QLatin1String(key)); };
    ConfigInfo info;
    info.server_url = v("server_url").toString();
    info.access_key = v("access_key");
    // The reconciled key, not the cached one: with an empty key in the file this is the registry's
    // value.
    info.client_key = m_clientKey;
    info.net_type = v("net_type");
    info.bit_rate = v("bit_rate").toArray();
    info.ws_url = v("ws_url");
    info.yuv444 = v("yuv444");
    info.show_shop = v("show_shop");
    info.show_checkin = v("show_checkin");
    info.feedbackUrl = v("feedback_url");
    info.buy_protocol_url = v("buy_protocol_url");
    info.privacy_protocol_url = v("privacy_protocol_url");
    info.user_protocol_url = v("user_protocol_url");
    info.report_url = v("report_url");
    info.report_name = v("report_name");
    info.updater_version = v("updater_version").toString();
    info.report_flow_url = v("report_flow_url");
    info.reportflow_name = v("reportflow_name");
    info.adaptiveFEC = v("adaptiveFEC");
    info.bwe = v("bwe");
    info.rsfec = v("rsfec");
    return info;
}

std::optional<QByteArray> ClientConfig::readAsset() const
{
    // A path given to the constructor is the only candidate, with no fallback to the two default
    // places.
    const QStringList candidates = m_assetPath.isEmpty() ? QStringList{programFolderAsset, builtInAsset}
                                                         : QStringList{m_assetPath};
    for (const QString& path : candidates) {
        QFile file(path);
        // The first file that opens wins, whatever it holds: a broken file in the first place is
        // not replaced by the built-in one.
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return std::nullopt;
}

bool ClientConfig::load()
{
    const std::optional<QByteArray> bytes = readAsset();
    if (!bytes) {
        m_lastError = QStringLiteral("static/config.json not found");
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        m_lastError = QStringLiteral("static/config.json is not a JSON object: ") + parseError.errorString();
        return false;
    }
    const QJsonObject file = doc.object();
    // Keys are cached in file order; a bad typed key stops the load there.
    for (const char* key : fileKeys) {
        const QString name = QLatin1String(key);
        // A missing key gives an undefined value, so bit_rate and updater_version are also refused
        // when they are absent.
        const QJsonValue value = file.value(name);
        if (name == QLatin1String("bit_rate") && !value.isArray()) {
            m_lastError = QStringLiteral("static/config.json: bit_rate must be a list");
            return false;
        }
        if (name == QLatin1String("updater_version") && !value.isString()) {
            m_lastError = QStringLiteral("static/config.json: updater_version must be text");
            return false;
        }
        // Unlike those two, the client key may be absent: it is stored as an empty text, which
        // makes syncClientKey turn to the registry.
        if (name == QLatin1String("client_key") && value.isUndefined()) {
            m_cache.insert(name, QString());
            continue;
        }
        m_cache.insert(name, value);
    }
    m_lastError.clear();
    return true;
}

// Decides which key counts. File "A" and registry "B" give "A" and write it to the registry; an
// empty file key and registry "B" give "B" and write nothing.
QCoro::Task<QString> ClientConfig::syncClientKey(QString fileClientKey)
{
    const QString registryKey = co_await readRegistryClientKey();
    if (!fileClientKey.isEmpty()) {
        if (fileClientKey != registryKey) {
            Log::info(QStringLiteral("client_key 不一致，用 config 值更新注册表: ") + fileClientKey);
            // The result is not used: the file's key is returned even when the write is refused.
            co_await updateRegistryClientKey(fileClientKey);
        }
        co_return fileClientKey;
    }
    Log::info(QStringLiteral("config.json 中 client_key 为空，使用注册表值: ") + registryKey);
    co_return registryKey;
}

QCoro::Task<QString> ClientConfig::readRegistryClientKey()
{
    const QStringList args{QStringLiteral("query"), registryKeyPath, QStringLiteral("/v"), registryValueName};
    const RegCommandResult result = co_await m_runner(args);
    // A filled error text is logged, while a plain non-zero exit code is not: reg also ends that
    // way when the value does not exist. Both give an empty key.
    if (!result.error.isEmpty()) {
        Log::error(QStringLiteral("读取注册表 ClientKey 失败: ") + result.error);
        co_return QString();
    }
    if (result.exitCode != 0)
        co_return QString();
    co_return parseRegQueryClientKey(result.standardOutput);
}

QCoro::Task<bool> ClientConfig::updateRegistryClientKey(QString key)
{
    // Keeps an empty key from overwriting a stored one.
    if (key.isEmpty())
        co_return false;
    // The /f switch overwrites an existing value without asking; without it reg would wait for a
    // confirmation.
    const QStringList args{QStringLiteral("add"), registryKeyPath,          QStringLiteral("/v"), registryValueName,
                           QStringLiteral("/t"),  QStringLiteral("REG_SZ"), QStringLiteral("/d"), key,
                           QStringLiteral("/f")};
    const RegCommandResult result = co_await m_runner(args);
    if (!result.error.isEmpty()) {
        Log::error(QStringLiteral("更新注册表 ClientKey 失败: ") + result.error);
        co_return false;
    }
    // A refused write (no administrator rights) is not an error worth a line.
    co_return result.exitCode == 0;
}
