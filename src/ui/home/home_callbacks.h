#pragma once

#include <QJsonValue>
#include <QString>

#include <functional>

// What the main frame is given by the root controller.
struct HomeCallbacks {
    std::function<void(int type)> handleLogout;
    std::function<void()> showKickNoticeDialog;
    std::function<void(const QString& name, const QJsonValue& argument)> toMethod;
    std::function<void(const QString& reason)> killFlow;
};
