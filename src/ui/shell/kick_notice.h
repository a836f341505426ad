#pragma once

#include "ui/widgets/dialog_frame.h"

#include <functional>

class KickDialog;

// Tells this device that another one took the account over. Fills its parent
// (a layer of the root screen, below the title bar) and shows a KickDialog in
// its centre, handing it `backByKick`.
class Notice : public DialogFrame {
    Q_OBJECT
public:
    static constexpr QSize cardSize{320, 152};

    Notice(QWidget* parent, std::function<void()> backByKick);

    KickDialog* kickDialog() const { return m_dialog; }
    void refresh();

private:
    KickDialog* m_dialog = nullptr;
};
