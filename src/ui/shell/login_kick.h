#pragma once

#include "core/codes/kick_choice.h"
#include "ui/widgets/confirm_dialog.h"

#include <functional>

// Asks whether to log in although the account is live on another device.
// Fills its parent (a layer of the root screen, below the title bar).
// "登录" calls back with KickChoice::takeOver, "取消" with KickChoice::cancel;
// the root controller hides it.
class Loginkick : public ConfirmDialog {
    Q_OBJECT
public:
    static constexpr QSize cardSize{320, 172};

    Loginkick(QWidget* parent, std::function<void(KickChoice)> handleLoginKick);

    void applyTheme();
};
