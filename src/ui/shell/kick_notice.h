#pragma once

#include "ui/widgets/confirm_dialog.h"

#include <functional>

// Tells this device that another one took the account over: the kick dialog's
// card ("该账号已在其他设备登录", "知道了") on its veil. Fills its parent (a
// layer of the root screen, below the title bar); "知道了" runs `backByKick`.
class Notice : public ConfirmDialog {
    Q_OBJECT
public:
    static constexpr QSize cardSize{320, 152};

    Notice(QWidget* parent, std::function<void()> backByKick);

    void applyTheme();
};
