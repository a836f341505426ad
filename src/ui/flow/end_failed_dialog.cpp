/*
 * Asks whether to try ending the machine again, as a coroutine that returns the choice. The
 * constructor fixes texts and keyboard behaviour for the given purpose; askRetry shows the dialog,
 * waits until it has closed and reports what the finished signal left behind.
 */
#include "ui/flow/end_failed_dialog.h"

#include "core/state/global_notify.h"
#include "ui/style/theme_follower.h"
#include "ui/widgets/accent_button.h"
#include "ui/widgets/banded_dialog_look.h"
#include "ui/widgets/dialog_wait.h"
#include "ui/widgets/keyboard_hold.h"
#include "ui/widgets/plain_button.h"

#include <QPointer>

namespace {

// Retrying sits on the confirm side and going on on the cancel side, so a confirmed answer means
// retry.
ConfirmTexts texts(EndFailedDialog::Purpose purpose)
{
    const FlowDialogTexts::EndFailedTexts shown = FlowDialogTexts::endFailed(purpose);
    return {.title = shown.title, .text = shown.body, .cancel = shown.goOn, .confirm = shown.retry};
}

} // namespace

EndFailedDialog::EndFailedDialog(QWidget* window, Purpose purpose)
    : ConfirmDialog(window, BandedDialogLook::twoButtons(), texts(purpose))
{
    setObjectName(QStringLiteral("endFailedDialog"));
    BandedDialogLook::inset(this);
    closeOnAnswer();
    // Going on leaves a machine that may bill: a stray Space or Escape must
    // not choose it. The keyboard starts on "重试", and Escape does nothing.
    QWidget::setTabOrder(confirmButton(), cancelButton());
    keyboardHold()->setEscapeButton(nullptr);
    Style::followTheme(this, &EndFailedDialog::applyTheme);
}

QCoro::Task<bool> EndFailedDialog::askRetry(QWidget* host, Purpose purpose)
{
    auto* dialog = new EndFailedDialog(host->window(), purpose);
    // Shared by the coroutine and the signal handler, so the answer can be read without touching
    // the dialog after it has closed. It starts as false, the result when no answer comes.
    auto retry = std::make_shared<bool>(false);
    connect(dialog, &ConfirmDialog::finished, dialog, [retry](bool confirmed) { *retry = confirmed; });
    dialog->show();
    dialog->raise();
    co_await DialogWait::untilClosed(dialog);
    co_return *retry;
}

void EndFailedDialog::applyTheme()
{
    setColors(BandedDialogLook::colors(GlobalNotify::instance().skin()));
}
