/*
 * Gives a test a clean copy of the client's surroundings: shared singletons back at fixed values,
 * and preferences, configuration and logs in a folder of its own. Building a ClientWorld resets
 * the singletons and then moves the preference store; the configuration and the log are set up
 * only when a test asks for them. A finisher registered at start-up drains open requests when the
 * tests are over.
 */
#include "client_world.h"

#include "test_registry.h"

#include "core/log/local_logger.h"
#include "core/log/log.h"
#include "core/state/event_bus.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "core/state/preference_store.h"
#include "net/push/web_socket.h"
#include "net/request/request_layer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace {

// A coroutine still waiting for an answer when the process ends is never
// freed: let every request on its way end (each has its time-out) first.
void waitForRequestsInFlight()
{
    // Twice the default time-out leaves room for requests to end by themselves, yet a stuck one
    // can't hold up the process for good.
    QDeadlineTimer deadline(RequestLayer::defaultTimeoutMs * 2);
    while (RequestLayer::shared().inFlight() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The comma expression registers the function while globals are initialised; the bool exists only
// to carry that side effect.
const bool requestsDrainedAtTheEnd = (testFinishers().push_back(&waitForRequestsInFlight), true);

} // namespace

namespace SharedSingletons {

void reset()
{
    GlobalNotify& shared = GlobalNotify::instance();
    shared.setLoginState(LOGIN_STATE::NOT_LOGIN);
    shared.setLoginType(LOGIN_TYPE::QRCODE);
    shared.setWxQrcode(QString());
    shared.setQrcodeValid(true);
    shared.setAutoLogin(false);
    shared.setToken(QString());
    shared.setBitRate(QString());
    shared.setExchangeCodeDialogShow(false);
    shared.setQueueDialogShow(false);
    shared.setFlowDialogShow(false);
    shared.setThemeMode(THEME_MODE::DARK);
    // The bus has no unsubscribe: a fresh bus drops every handler at once.
    EventBus::instance() = EventBus();
    RequestLayer& requests = RequestLayer::shared();
    // The null pointers drop the configuration and feedback an earlier test may have set, which
    // could be gone by now.
    requests.useConfig(nullptr);
    requests.setFeedback(nullptr);
    requests.setTimeout(RequestLayer::defaultTimeoutMs);
    Log::setReportSink(nullptr);
    WebSocket::close();
    WebSocket::clear();
    WebSocket::cancelReconnect();
}

} // namespace SharedSingletons

ClientWorld::ClientWorld()
{
    SharedSingletons::reset();
    PreferenceStore& prefs = PreferenceStore::instance();
    // The random part of the name keeps worlds and parallel test runs apart. The location has to
    // be set before open().
    prefs.useLocation(m_dir.filePath(QStringLiteral("prefs.ini")),
                      QStringLiteral("halvane-test-") + QUuid::createUuid().toString(QUuid::Id128));
    prefs.open();
}

QJsonObject ClientWorld::baseConfig()
{
    const QJsonArray bitRates{
        QJsonObject{{QStringLiteral("name"), QStringLiteral("流畅")},
                    {QStringLiteral("value"), QStringLiteral("2500000-1")}},
        QJsonObject{{QStringLiteral("name"), QStringLiteral("高清")},
                    {QStringLiteral("value"), QStringLiteral("4500000-2")}},
    };
    return QJsonObject{
        {QStringLiteral("server_url"), QString()},
        {QStringLiteral("access_key"), QStringLiteral("test-access")},
        {QStringLiteral("client_key"), QStringLiteral("CK1")},
        {QStringLiteral("net_type"), 1},
        {QStringLiteral("bit_rate"), bitRates},
        // A closed port: the push channel never connects.
        {QStringLiteral("ws_url"), QStringLiteral("ws://127.0.0.1:1")},
        {QStringLiteral("show_shop"), QStringLiteral("1")},
        {QStringLiteral("show_checkin"), QStringLiteral("1")},
        {QStringLiteral("report_url"), QString()},
        {QStringLiteral("report_name"), QStringLiteral("ev_name")},
        {QStringLiteral("report_flow_url"), QString()},
        {QStringLiteral("reportflow_name"), QStringLiteral("flowname")},
        {QStringLiteral("updater_version"), QStringLiteral("1.0.0")},
    };
}

QString ClientWorld::writeConfig(const QJsonObject& fields) const
{
    QJsonObject file = baseConfig();
    // Replaces whole values and doesn't merge them: a bit_rate passed here drops both default
    // entries. A base field can be overridden but not removed this way.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        file.insert(it.key(), it.value());
    // The path is the same for each call, so a second configuration from this world overwrites the
    // file of the first.
    const QString path = m_dir.filePath(QStringLiteral("config.json"));
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(QJsonDocument(file).toJson());
    return path;
}

void ClientWorld::useSharedConfig(const QJsonObject& fields) const
{
    // Replaces the configuration seen by the whole process. SharedSingletons::reset leaves it
    // alone, so a test that depends on it has to call this itself.
    ClientConfig::resetShared(writeConfig(fields), noRegistry());
}

std::unique_ptr<ClientConfig> ClientWorld::privateConfig(const QJsonObject& fields) const
{
    return std::make_unique<ClientConfig>(writeConfig(fields), noRegistry());
}

ClientConfig::RegistryRunner ClientWorld::noRegistry()
{
    // The lambda captures nothing, which matters for a coroutine: its frame would not keep
    // captured values alive once the lambda is gone.
    return [](QStringList) -> QCoro::Task<RegCommandResult> { co_return RegCommandResult{1, QString()}; };
}

void ClientWorld::startLog() const
{
    LocalLogger::initAt(m_dir.filePath(QStringLiteral("logs")), QDateTime::currentDateTime());
}

QString ClientWorld::logText() const
{
    // An unreadable file and an empty log both give an empty text. Call startLog first, so that
    // the current file is the one in this world's folder.
    QFile file(LocalLogger::currentFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
