#pragma once

#include "core/codes/logout_type.h"
#include "ui/home/method_name.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

class DialogFrame;
enum class SharedDialog;

// What the main frame is given by the root controller.
struct HomeCallbacks {
    std::function<void(LogoutType type)> handleLogout;
    std::function<void()> showKickNoticeDialog;
    std::function<void(MethodName name, const QJsonValue& argument)> toMethod;
    std::function<void(const QString& reason)> killFlow;
    // Opens a dialog that sets one of the shared "is open" flags, so that a
    // logout or a kick can close it.
    std::function<void(SharedDialog kind, DialogFrame* dialog)> openSharedDialog;
    // The WeChat binding check before a scene starts; true lets it go on.
    std::function<QCoro::Task<bool>(QJsonObject record)> checkAndBind;
    // Starts the streaming client for a start_flow answer; not awaited.
    std::function<void(const QJsonObject& startFlowBody)> launchFlow;
};
