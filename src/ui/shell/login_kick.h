#pragma once

#include "ui/widgets/dialog_frame.h"

#include <functional>

class QLabel;
class QPushButton;

// Asks whether to log in although the account is live on another device.
// Fills its parent (a layer of the root screen, below the title bar).
// "登录" calls back with 1, "取消" with 0; the root controller hides it.
class Loginkick : public DialogFrame {
    Q_OBJECT
public:
    static constexpr QSize cardSize{320, 172};

    Loginkick(QWidget* parent, std::function<void(int)> handleLoginKick);

    void refresh();

private:
    void build();

    std::function<void(int)> m_handleLoginKick;
    QLabel* m_text = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_login = nullptr;
};
