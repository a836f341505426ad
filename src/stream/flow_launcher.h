#pragma once

#include "platform/process_killer.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>

class ClientConfig;

// Shows the user a plain text about a launch that could not start.
using LaunchNotice = std::function<void(const QString& message)>;

// Ends streaming clients; ok when it ended at least one.
using StreamingClientKiller = std::function<QCoro::Task<ProcessKillResult>()>;

// Starts the streaming client for the start_flow answer `body` (its
// connection data map) and completes when that process has ended or the
// launch failed; callers start it and do not wait. Reads the client
// configuration, the shared state's bit rate and the bridge's stored port.
// Without a running message server on that port nothing starts (the client
// could not talk back) and `tellUser` gets the reason.
QCoro::Task<void> launchFlow(QJsonObject body, LaunchNotice tellUser);
QCoro::Task<void> launchFlow(QJsonObject body, ClientConfig& config, LaunchNotice tellUser);

// Ends every running streaming client, whoever started it; logs `reason` first.
QCoro::Task<void> killFlow(QString reason);
// The same with the ending done by `killer` (tests end only their own clients).
QCoro::Task<void> killFlow(QString reason, StreamingClientKiller killer);
