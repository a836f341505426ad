#pragma once

#include <QJsonObject>

#include <functional>

// What the root controller hands the login window.
struct LoginCallbacks {
    // Fetch a fresh login QR code.
    std::function<void()> getWxQrcodeFn;
    // Log out with the given logout type.
    std::function<void(int)> handleLogout;
    // Complete a login with the login answer's body.
    std::function<void(QJsonObject)> tryLogin;
};
