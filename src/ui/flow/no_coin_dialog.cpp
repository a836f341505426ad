/*
 * Opens the low-balance reminder and, when a store is offered, runs the charge callback after a
 * confirmed close.
 */
#include "ui/flow/no_coin_dialog.h"

NoCoinDialog* NoCoinDialog::open(QWidget* host, const QString& message, bool shopOffered,
                                 std::function<void()> onCharge)
{
    auto* dialog = new NoCoinDialog(windowOf(host), message, shopOffered, std::move(onCharge));
    dialog->showOver();
    return dialog;
}

// shopOffered decides the action text, and with it the button count. Without a store, onCharge is
// dropped and never called.
NoCoinDialog::NoCoinDialog(QWidget* window, const QString& message, bool shopOffered, std::function<void()> onCharge)
    : FlowNoticeDialog(window, message, shopOffered ? QStringLiteral("立即前往") : QString())
{
    setObjectName(QStringLiteral("noCoinDialog"));
    if (!shopOffered)
        return;
    // The charge follows the close, so the store is not opened beneath the dialog.
    connect(this, &ConfirmDialog::finished, this, [onCharge = std::move(onCharge)](bool confirmed) {
        if (confirmed && onCharge)
            onCharge();
    });
}
