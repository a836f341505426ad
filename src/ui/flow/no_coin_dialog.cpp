#include "ui/flow/no_coin_dialog.h"

NoCoinDialog* NoCoinDialog::open(QWidget* host, const QString& message, const QString& showShop,
                                 std::function<void()> onCharge)
{
    auto* dialog = new NoCoinDialog(windowOf(host), message, showShop, std::move(onCharge));
    dialog->showOver();
    return dialog;
}

bool NoCoinDialog::offersStore(const QString& showShop)
{
    return showShop != QLatin1String("0");
}

NoCoinDialog::NoCoinDialog(QWidget* window, const QString& message, const QString& showShop,
                           std::function<void()> onCharge)
    : FlowNoticeDialog(window, message, offersStore(showShop) ? QStringLiteral("立即前往") : QString())
{
    setObjectName(QStringLiteral("noCoinDialog"));
    if (!offersStore(showShop))
        return;
    // The charge follows the close, so the store is not opened beneath the dialog.
    connect(this, &ConfirmDialog::finished, this, [onCharge = std::move(onCharge)](bool confirmed) {
        if (confirmed && onCharge)
            onCharge();
    });
}
