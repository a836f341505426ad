#pragma once

#include "core/activity/sign_in_prize.h"
#include "ui/widgets/dialog_frame.h"

#include <functional>

class PictureButton;
class QLabel;

// The check-in's result: the prize picture, "成功领取…" and how long it
// lasts, on a dialog that a click outside does not close, over a black layer
// at 65 %. "立即前往体验" (`toCharge`) closes the dialog, then runs the
// confirm callback; the close icon only closes it.
class SignInDialog : public DialogFrame {
    Q_OBJECT
public:
    static constexpr QSize cardSize{360, 330};

    SignInDialog(QWidget* parent, const SignInPrize& prize, std::function<void()> confirm);

    void toCharge();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(const SignInPrize& prize);
    QLabel* line(const QString& text, const QString& name, const QString& style);

    std::function<void()> m_confirm;
    // Darkens the frame's half-dark veil to the dialog's 65 %.
    QWidget* m_shade = nullptr;
};
