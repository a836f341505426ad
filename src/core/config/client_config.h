#pragma once

#include "platform/registry_command.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PendingLoad;

// The configuration as callers see it. Optional keys the file lacks are
// undefined values; `client_key` is the effective key after the registry
// reconciliation; the file's feedback_url is `feedbackUrl`.
struct ConfigInfo {
    QString server_url;
    QJsonValue access_key;
    QString client_key;
    QJsonValue net_type;
    QJsonArray bit_rate;
    QJsonValue ws_url;
    QJsonValue yuv444;
    QJsonValue show_shop;
    QJsonValue show_checkin;
    QJsonValue feedbackUrl;
    QJsonValue buy_protocol_url;
    QJsonValue privacy_protocol_url;
    QJsonValue user_protocol_url;
    QJsonValue report_url;
    QJsonValue report_name;
    QString updater_version;
    QJsonValue report_flow_url;
    QJsonValue reportflow_name;
    QJsonValue adaptiveFEC;
    QJsonValue bwe;
    QJsonValue rsfec;

    // Every key in the order the configuration hands them out.
    QList<QPair<QString, QJsonValue>> entries() const;
    bool operator==(const ConfigInfo&) const = default;
};

// Reads "static/config.json" (the program folder's copy, else the one built
// in) once, keeps its values for the run and reconciles the client key with
// the registry value ClientKey.
class ClientConfig {
public:
    using RegistryRunner = std::function<QCoro::Task<RegCommandResult>(QStringList)>;

    static ClientConfig& shared();
    // Points the process-wide configuration at another file, forgetting what
    // was loaded (tests of whole screens against their own servers).
    static void resetShared(const QString& assetPath, RegistryRunner runner);

    explicit ClientConfig(QString assetPath = QString(), RegistryRunner runner = &RegistryCommand::run);

    // Empty when the file is missing or malformed; lastError() says why.
    // Callers that arrive during the first load wait for it to finish.
    QCoro::Task<std::optional<ConfigInfo>> getConfigInfo();
    QString lastError() const { return m_lastError; }

    // The cached values without loading (for code that runs after start-up).
    ConfigInfo cached() const;

private:
    QCoro::Task<std::optional<ConfigInfo>> loadAndReconcile();
    QCoro::Task<std::optional<ConfigInfo>> awaitLoad(std::shared_ptr<PendingLoad> pending);
    bool load();
    std::optional<QByteArray> readAsset() const;
    QCoro::Task<QString> syncClientKey(QString fileClientKey);
    QCoro::Task<QString> readRegistryClientKey();
    QCoro::Task<bool> updateRegistryClientKey(QString key);

    QString m_assetPath;
    RegistryRunner m_runner;
    QJsonObject m_cache;
    QString m_clientKey;
    QString m_lastError;
    // Set while a load waits for the registry; the cache is half filled then.
    std::shared_ptr<PendingLoad> m_pending;
};
