#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

class ClientConfig;

// Starts the streaming client for the start_flow answer `body` (its
// connection data map) and completes when that process has ended or the
// launch failed; callers start it and do not wait. Reads the client
// configuration, the shared state's bit rate and the bridge's stored port.
QCoro::Task<void> launchFlow(QJsonObject body);
QCoro::Task<void> launchFlow(QJsonObject body, ClientConfig& config);

// Ends every running streaming client, whoever started it; logs `reason` first.
QCoro::Task<void> killFlow(QString reason);
