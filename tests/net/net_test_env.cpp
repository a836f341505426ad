#include "net_test_env.h"

#include "core/log/local_logger.h"
#include "core/log/log.h"
#include "core/state/global_state.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QUuid>

NetTestEnv::NetTestEnv(const Urls& urls, const QJsonObject& overrides)
{
    QJsonObject file{
        {QStringLiteral("server_url"), urls.server},
        {QStringLiteral("access_key"), QLatin1String(accessKey)},
        {QStringLiteral("client_key"), QLatin1String(clientKey)},
        {QStringLiteral("net_type"), 1},
        {QStringLiteral("bit_rate"), QJsonArray{}},
        {QStringLiteral("ws_url"), urls.ws},
        {QStringLiteral("report_url"), urls.report},
        {QStringLiteral("report_name"), QStringLiteral("ev_name")},
        {QStringLiteral("report_flow_url"), urls.reportFlow},
        {QStringLiteral("reportflow_name"), QStringLiteral("flowname")},
        {QStringLiteral("updater_version"), QStringLiteral("1.0.0")},
    };
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        file.insert(it.key(), it.value());
    const QString configPath = m_dir.filePath(QStringLiteral("config.json"));
    QFile out(configPath);
    if (out.open(QIODevice::WriteOnly))
        out.write(QJsonDocument(file).toJson());
    out.close();
    m_config = std::make_unique<ClientConfig>(configPath, [](QStringList) -> QCoro::Task<RegCommandResult> {
        co_return RegCommandResult{1, QString()};
    });

    const QString service = QStringLiteral("halvane-net-test-") + QUuid::createUuid().toString(QUuid::Id128);
    PreferenceStore::instance().useLocation(m_dir.filePath(QStringLiteral("prefs.ini")), service);
    GlobalState::initflowID();
    GlobalState::init();
    // Loaded before the log starts: its own lines are not what a test looks at.
    QCoro::waitFor(m_config->getConfigInfo());
    LocalLogger::initAt(m_dir.filePath(QStringLiteral("logs")), QDateTime::currentDateTime());
    Log::setReportSink(&sink);
}

NetTestEnv::~NetTestEnv()
{
    Log::setReportSink(nullptr);
}

QString NetTestEnv::logText() const
{
    QFile file(LocalLogger::currentFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void NetTestEnv::logIn(qint64 uid, const QString& token)
{
    PreferenceStore::instance().setValue(PrefKey::uid, uid);
    PreferenceStore::instance().setValue(PrefKey::token, token);
}

void NetTestEnv::logOut()
{
    PreferenceStore::instance().remove(PrefKey::uid);
    PreferenceStore::instance().remove(PrefKey::token);
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
