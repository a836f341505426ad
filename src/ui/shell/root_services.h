#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>

// What the root controller asks of the streaming session and the screens. The
// window wires the real facilities; tests record the calls instead of killing
// processes or opening dialogs.
struct RootServices {
    std::function<void(const QString& reason)> killFlow;
    std::function<void()> initBridge;
    // The WeChat binding check right after a login; not awaited by the caller.
    std::function<QCoro::Task<bool>(QJsonObject record)> checkAndBind;
    // Deletes a leftover update archive, then checks for an update once.
    std::function<QCoro::Task<void>()> deleteDownloadZip;
    std::function<void(const QString& phone)> checkUpdate;
    std::function<void()> checkUpdaterVersion;
};
