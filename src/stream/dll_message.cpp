/*
 * Loads the native library on first use, runs its message server, and turns what the callbacks
 * deliver into event-bus codes and stored preferences. `init` creates the server before asking for
 * the port, because the port belongs to a nonzero handle; m_handle 0 means no server throughout.
 * Two single-shot timers drive the rest: m_retryTimer re-enters fmCreateServerFn after a failed
 * creation, and m_delayTimer, restarted by each heartbeat, publishes the close code once
 * heartbeats stop.
 */
#include "stream/dll_message.h"

#include "core/codes/fm_code.h"
#include "core/helpers/working_directory.h"
#include "core/log/crash_report.h"
#include "core/log/log.h"
#include "core/record/record_read.h"
#include "core/state/bus_names.h"
#include "core/state/event_bus.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "platform/os_file_names.h"
#include "stream/fm_callbacks.h"
#include "stream/fm_library.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString topic = BusTopic::fmMsg;

void reportCrash(const QString& message)
{
    CrashReport::message(message, QStringLiteral("error"));
}

// Text that is empty or not a number gives nullopt, whereas a stored "0" is a valid number;
// getFMPortFromCache relies on that to tell a failed server from a missing entry.
std::optional<qint64> storedNumber(const QString& key)
{
    bool ok = false;
    const qint64 value = getDataFromCache(key).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

DllMessage& DllMessage::instance()
{
    // Lives as long as the process: native callbacks may still be queued to it.
    static DllMessage* const bridge = new DllMessage;
    return *bridge;
}

DllMessage::DllMessage()
{
    // Coarse timers may fire 5 % early; both delays are part of the contract.
    m_delayTimer.setTimerType(Qt::PreciseTimer);
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    m_delayTimer.setSingleShot(true);
    m_delayTimer.setInterval(heartbeatTimeoutMs);
    connect(&m_delayTimer, &QTimer::timeout, this, &DllMessage::publishClosed);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(retryIntervalMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &DllMessage::fmCreateServerFn);
}

DllMessage::~DllMessage() = default;

const FmLibrary* DllMessage::library(QString* error)
{
    if (m_library)
        return m_library.get();
    const QString path = m_libraryPath.isEmpty()
        ? getDirectory() + QLatin1Char('/') + osFileName(QStringLiteral("fmmsg.dll"))
        : m_libraryPath;
    auto library = std::make_unique<FmLibrary>(path);
    if (!library->load(error))
        return nullptr;
    // Kept only after a successful load, so a failed load is tried afresh on the next call instead
    // of leaving an unusable library behind.
    m_library = std::move(library);
    return m_library.get();
}

void DllMessage::init()
{
    fmSetLogFunc();
    fmCreateServerFn();
    getfmGetListenPortFn();
}

void DllMessage::fmSetLogFunc()
{
    QString error;
    if (const FmLibrary* lib = library(&error))
        lib->setLogFunc(&onRecvFmLogMsg);
    else
        Log::error(QStringLiteral("fmSetLogFunc ") + error);
}

void DllMessage::fmCreateServerFn()
{
    QString error;
    const FmLibrary* lib = library(&error);
    if (!lib) {
        reportCrash(QStringLiteral("FM CreateServer 异常 错误信息: ") + error);
        Log::error(QStringLiteral("FM CreateServer ") + error);
        return;
    }
    m_handle = createServerOn(*lib, m_serverPort);
    // With maxRetries 3 and 3000 ms between attempts, failures at about 0, 3 and 6 s raise the
    // count to 1, 2 and 3 and start the timer. A fourth failure at about 9 s finds the count at 3
    // and falls through to the system-chosen port.
    if (m_handle == 0 && m_retryCount < maxRetries) {
        ++m_retryCount;
        Log::error(QStringLiteral("FM CreateServer fail try on ") + QString::number(m_handle));
        reportCrash(QStringLiteral("FM CreateServer fail: ") + QString::number(m_handle));
        m_retryTimer.start();
        return;
    }
    // Taken before the reset, because it decides below whether the stored port must be renewed.
    // When the first attempt succeeds it is false, and `init` stores the port itself.
    const bool afterFailures = m_retryCount > 0;
    m_retryCount = 0;
    if (m_handle == 0 && m_serverPort != 0) {
        // Another program keeps the port: any free port serves as well, since
        // the streaming client is told the port on its command line.
        Log::error(
            QStringLiteral("FM CreateServer port %1 unavailable, trying a port the system chooses").arg(m_serverPort));
        m_handle = createServerOn(*lib, 0);
    }
    // The port stored at start-up belongs to the failed first attempt: store
    // the port of the server that exists now (or none).
    if (afterFailures)
        getfmGetListenPortFn();
}

qint64 DllMessage::createServerOn(const FmLibrary& lib, qint32 port)
{
    const qint64 handle = lib.createServer(port, &fmConnected, &fmDisconnected, &fmRecvFmMsg);
    Log::info(QStringLiteral("FM Serverhandle :") + QString::number(handle), {.isReport = false});
    // A failed attempt stores "0", which replaces the handle of an earlier server.
    saveDataFromCache(PrefKey::fMServerhandle, QString::number(handle));
    return handle;
}

void DllMessage::getfmGetListenPortFn()
{
    if (m_handle == 0) {
        // A server that failed has no port; 0 tells the launcher so.
        m_listenPort.reset();
        Log::info(QStringLiteral("FM fmListenPort=0,fMServerhandle:0"));
        saveDataFromCache(PrefKey::fmListenPort, QStringLiteral("0"));
        return;
    }
    QString error;
    const FmLibrary* lib = library(&error);
    if (!lib) {
        reportCrash(QStringLiteral("FM getfmGetListenPort err: ") + error);
        Log::error(QStringLiteral("getfmGetListenPort ") + error);
        return;
    }
    m_listenPort = lib->getListenPort(m_handle);
    Log::info(QStringLiteral("FM fmListenPort=%1,fMServerhandle:%2").arg(*m_listenPort).arg(m_handle));
    saveDataFromCache(PrefKey::fmListenPort, QString::number(*m_listenPort));
}

void DllMessage::fmSendMessageFn(const QByteArray& text)
{
    // Runs the whole start-up sequence rather than the creation alone, so that the stored port is
    // renewed along with the server.
    if (m_handle == 0)
        init();
    QString error;
    const FmLibrary* lib = library(&error);
    if (!lib) {
        reportCrash(QStringLiteral("FM fmSendMessage err: ") + error);
        Log::error(QStringLiteral("fmSendMessage ") + error + QStringLiteral(" msg=") + QString::fromUtf8(text));
        return;
    }
    // A fresh NUL-terminated copy for each send; the library copies it in turn.
    const QByteArray copy(text.constData(), text.size());
    lib->sendMessage(m_handle, copy.constData());
}

void DllMessage::fmDestroyServer()
{
    Log::info(QStringLiteral("FM DestroyServer start"));
    Log::info(QStringLiteral("Fm DestroyServer  ") + QString::number(m_handle));
    // A retry still pending would bring back the server being put away.
    m_retryTimer.stop();
    // Gives the next creation its full number of retries.
    m_retryCount = 0;
    QString error;
    const FmLibrary* lib = library(&error);
    if (!lib) {
        reportCrash(QStringLiteral("FM DestroyServer err: ") + error);
        Log::error(QStringLiteral("FM DestroyServer ") + error);
        return;
    }
    lib->destroyServer(m_handle);
    // With 0 here, isLivingServer rejects the old stored pair and the next fmSendMessageFn runs
    // `init` again. The stored preferences and m_listenPort keep their old values, so neither
    // shows by itself that a server runs.
    m_handle = 0;
}

bool DllMessage::isLivingServer(const FmPortCache& cache) const
{
    // Both numbers must match, since the stored pair can outlive the server it describes. The
    // fallback pair of port 26600 and handle 0 is refused too: a running server's handle is not 0.
    return m_handle != 0 && cache.fMServerhandle == m_handle && cache.fmListenPort > 0 && m_listenPort
        && *m_listenPort == cache.fmListenPort;
}

FmPortCache DllMessage::getFMPortFromCache()
{
    const std::optional<qint64> port = storedNumber(PrefKey::fmListenPort);
    const std::optional<qint64> handle = storedNumber(PrefKey::fMServerhandle);
    if (port && handle)
        return {*port, *handle};
    // When both entries are unusable, the port is the one reported.
    const QString missing = port ? PrefKey::fMServerhandle : PrefKey::fmListenPort;
    const QString error = QStringLiteral("%1 is missing or not a number").arg(missing);
    reportCrash(QStringLiteral("FM getfmGetListenPort err 错误信息: ") + error);
    Log::error(QStringLiteral("getfmGetListenPort ") + error);
    return {fallbackListenPort, 0};
}

void DllMessage::handleConnected()
{
    // A connection cancels a pending close code, for instance when the client reconnects 2 s after
    // its last heartbeat. The countdown begins again only with the next heartbeat.
    m_delayTimer.stop();
    Log::info(QStringLiteral("FM onConnected and Clear DelayTimer 10004"),
              {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("OPENFM"))});
}

void DllMessage::handleDisconnected()
{
    // The closed code follows the last heartbeat, not the disconnection.
    Log::info(QStringLiteral("FM onDisconnected"),
              {.isFlowReport = true, .flowCode = codeEvent(QStringLiteral("ClSOEFM"))});
}

void DllMessage::handleMessage(const QByteArray& text)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // Text such as `[1]` parses without error yet is no object, so it needs its own check and its
    // own reason text.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        const QString reason = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                            : QStringLiteral("not a JSON object");
        Log::error(QStringLiteral("onRecvFmMsg ") + reason + QStringLiteral(": ") + QString::fromUtf8(text));
        return;
    }
    const QJsonObject message = document.object();
    const int code = int(readInt(message, QStringLiteral("code"), 0));
    if (code == fmHeartbeatReceived) {
        onHeartbeat(text);
        return;
    }
    Log::info(QStringLiteral("FM message ") + QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    EventBus::instance().publish(topic, code);
}

// Echoes the received bytes unchanged rather than JSON written anew. Starting a timer that already
// runs restarts its countdown: heartbeats at 0 and 3 s put the close code at 8 s, not 5 s.
void DllMessage::onHeartbeat(const QByteArray& text)
{
    EventBus::instance().publish(topic, FMCODE::heartbeat);
    fmSendMessageFn(text);
    m_delayTimer.start();
}

void DllMessage::publishClosed()
{
    Log::info(QStringLiteral("FM close code:") + QString::number(FMCODE::closeApp));
    EventBus::instance().publish(topic, FMCODE::closeApp);
}
