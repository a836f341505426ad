/*
 * Builds the surroundings one network test runs in: a private configuration aimed at the given
 * addresses, initialised global state and a log whose reports go to a recording sink. The
 * constructor's steps depend on their order, because the configuration must be loaded before the
 * log starts. Logging in or out changes only the shared PreferenceStore and sends no request. The
 * configuration and log belong to the environment object, while the sink setting and the
 * preferences are global.
 */
#include "net_test_env.h"

#include "core/log/log.h"
#include "core/state/global_state.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

NetTestEnv::NetTestEnv(const Urls& urls, const QJsonObject& overrides)
{
    QJsonObject fields{
        {QStringLiteral("server_url"), urls.server},
        {QStringLiteral("access_key"), QLatin1String(accessKey)},
        {QStringLiteral("client_key"), QLatin1String(clientKey)},
        {QStringLiteral("bit_rate"), QJsonArray{}},
        {QStringLiteral("ws_url"), urls.ws},
        {QStringLiteral("report_url"), urls.report},
        {QStringLiteral("report_flow_url"), urls.reportFlow},
    };
    // insert() replaces the value of a key already present, so an override wins over the default
    // field of the same name, and an unknown key is added.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        fields.insert(it.key(), it.value());
    m_config = m_world.privateConfig(fields);
    GlobalState::initflowID();
    GlobalState::init();
    // Loaded before the log starts: its own lines are not what a test looks at.
    QCoro::waitFor(m_config->getConfigInfo());
    m_world.startLog();
    Log::setReportSink(&sink);
}

NetTestEnv::~NetTestEnv()
{
    // Log is left with a pointer to a member of this object, so it is cleared before the members
    // are destroyed.
    Log::setReportSink(nullptr);
}

QString NetTestEnv::logText() const
{
    return m_world.logText();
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
    // Port 0 lets the system choose a free port. The number is read while the probe still listens,
    // since serverPort() gives 0 once it is closed.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

bool settleReports(const QObject& senders, int timeoutMs)
{
    // A finished reply is deleted later; waiting runs those deletions too.
    return QTest::qWaitFor([&senders] { return senders.findChildren<QNetworkReply*>().isEmpty(); }, timeoutMs);
}
