#pragma once

#include "core/codes/logout_type.h"

#include <QJsonObject>

#include <functional>

// What the root controller hands the login window.
struct LoginCallbacks {
    // Fetch a fresh login QR code.
    std::function<void()> getWxQrcodeFn;
    // Log out with the given logout type.
    std::function<void(LogoutType)> handleLogout;
    // Complete a login with the login answer's body.
    std::function<void(QJsonObject)> tryLogin;
};
