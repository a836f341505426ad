#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>

// What the root controller asks of the streaming session, the binding check
// and the self-update. The window wires the real facilities; tests record the
// calls instead of killing processes or opening dialogs.
struct RootServices {
    std::function<void(const QString& reason)> killFlow;
    // Starts the streaming client with a start_flow answer (not awaited).
    std::function<void(QJsonObject startFlowAnswer)> launchFlow;
    std::function<void()> initBridge;
    // The WeChat binding check right after a login; not awaited by the caller.
    std::function<QCoro::Task<bool>(QJsonObject record)> checkAndBind;
    // Reads the updater's own configuration at start-up.
    std::function<void()> checkUpdaterVersion;
    // After each completed login: the self-update's check, which runs once per
    // process (awaited up to the start of the check itself).
    std::function<QCoro::Task<void>(QString phone)> checkUpdateOnce;
};
