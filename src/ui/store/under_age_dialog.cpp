/*
 * Puts a yes/no question over the host's top-level window and runs the caller's callback after a
 * confirmed close. The constructor does all the wiring, for closing, callback and colours, before
 * open() shows and raises the dialog. The theme mode given at opening is kept and used again at
 * each recolouring.
 */
#include "ui/store/under_age_dialog.h"

#include "core/theme/skin.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/banded_dialog_look.h"

UnderAgeDialog* UnderAgeDialog::open(QWidget* host, const QString& message, const QString& themeMode,
                                     std::function<void()> onConfirm)
{
    auto* dialog = new UnderAgeDialog(host->window(), message, themeMode, std::move(onConfirm));
    dialog->show();
    dialog->raise();
    return dialog;
}

UnderAgeDialog::UnderAgeDialog(QWidget* window, const QString& message, const QString& themeMode,
                               std::function<void()> onConfirm)
    : ConfirmDialog(window, BandedDialogLook::twoButtons(),
                    {.title = QStringLiteral("未实名认证"),
                     .text = message,
                     .cancel = QStringLiteral("取消"),
                     .confirm = QStringLiteral("确定")})
    , m_themeMode(themeMode)
{
    setObjectName(QStringLiteral("underAgeDialog"));
    BandedDialogLook::inset(this);
    closeOnAnswer();
    // The charge follows the close, so the payment popup is not opened beneath the dialog.
    connect(this, &ConfirmDialog::finished, this, [onConfirm = std::move(onConfirm)](bool confirmed) {
        // Calling an empty std::function throws std::bad_function_call, so a caller without a
        // follow-up may pass none.
        if (confirmed && onConfirm)
            onConfirm();
    });
    Style::followTheme(this, &UnderAgeDialog::applyTheme);
}

void UnderAgeDialog::toCharge()
{
    confirm();
}

void UnderAgeDialog::applyTheme()
{
    // The mode stays fixed, but its skin is looked up again at each run.
    setColors(BandedDialogLook::colors(skinOfMode(m_themeMode)));
}
