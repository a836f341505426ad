#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class FmLibrary;

// The listen port and handle as stored for the launcher.
struct FmPortCache {
    qint64 fmListenPort = 0;
    qint64 fMServerhandle = 0;
};

// The native message bridge: owns the native library's local server that the
// streaming client connects to, echoes its heartbeats, and publishes what it
// learns under "FMMsg" on the event bus (FMCODE::heartbeat, FMCODE::closeApp
// five seconds after the last heartbeat, other codes as received). One per
// process, living on the UI thread; nothing here throws or fails its caller.
class DllMessage : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 defaultServerPort = 26660;
    static constexpr qint64 fallbackListenPort = 26600;
    static constexpr int maxRetries = 3;
    static constexpr int retryIntervalMs = 3000;
    static constexpr int heartbeatTimeoutMs = 5000;

    static DllMessage& instance();

    // Registers the log callback, creates the server, stores its port.
    void init();
    void fmSetLogFunc();
    // Creates the server; on failure tries again 3 s later, at most 3 times,
    // then once on a port the system chooses.
    void fmCreateServerFn();
    void getfmGetListenPortFn();
    // Sends a copy of `text` to the streaming client (creating the server first when there is none).
    void fmSendMessageFn(const QByteArray& text);
    void fmDestroyServer();

    // The stored port and handle; 26600 and 0 when either cannot be read.
    static FmPortCache getFMPortFromCache();
    // True when `cache` names the server that runs now (its handle and port).
    bool isLivingServer(const FmPortCache& cache) const;

    // The native callbacks' work, queued onto this object's thread.
    void handleConnected();
    void handleDisconnected();
    void handleMessage(const QByteArray& text);

    qint64 serverHandle() const { return m_handle; }
    std::optional<qint64> listenPort() const { return m_listenPort; }
    int retryCount() const { return m_retryCount; }
    bool watchdogActive() const { return m_delayTimer.isActive(); }

    // The library file (the program folder's by default) and the port asked
    // for at creation; set before the first use.
    void setLibraryPath(const QString& path) { m_libraryPath = path; }
    void setServerPort(qint32 port) { m_serverPort = port; }

private:
    DllMessage();
    ~DllMessage() override;

    const FmLibrary* library(QString* error);
    // One creation attempt; logs and stores the handle it gave.
    qint64 createServerOn(const FmLibrary& lib, qint32 port);
    void publishClosed();
    void onHeartbeat(const QByteArray& text);

    QString m_libraryPath;
    qint32 m_serverPort = defaultServerPort;
    std::unique_ptr<FmLibrary> m_library;
    qint64 m_handle = 0;
    std::optional<qint64> m_listenPort;
    int m_retryCount = 0;
    QTimer m_delayTimer;
    QTimer m_retryTimer;
};
