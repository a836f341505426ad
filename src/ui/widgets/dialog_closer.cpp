/*
 * Pairs each dialog kind's open flag in GlobalNotify with a guarded pointer to its dialog.
 * opened() stores the dialog and sets the flag; the dialog's finished signal leads to forget(),
 * which clears both. closeOpenDialogs() goes by the flags, not the pointers. closeOne() empties
 * the slot before it closes the dialog, so the finished signal that follows finds nothing to
 * forget.
 */
#include "ui/widgets/dialog_closer.h"

#include "core/log/log.h"
#include "core/state/global_notify.h"
#include "ui/widgets/dialog_frame.h"

namespace {

constexpr std::array closingOrder{SharedDialog::ExchangeCode, SharedDialog::Queue, SharedDialog::Flow};
constexpr int dismissed = 0;

// The enumerator's value is the index into m_dialogs (ExchangeCode 0, Queue 1, Flow 2), so a
// fourth kind needs a longer array as well.
std::size_t slot(SharedDialog kind)
{
    return static_cast<std::size_t>(kind);
}

} // namespace

void DialogCloser::opened(SharedDialog kind, DialogFrame* dialog)
{
    m_dialogs[slot(kind)] = dialog;
    setFlag(kind, true);
    if (!dialog)
        return;
    const QPointer<DialogFrame> watched(dialog);
    // By the time this fires, another dialog of the same kind may hold the slot; the captured
    // pointer lets forget() tell the two apart.
    connect(dialog, &DialogFrame::finished, this, [this, kind, watched] { forget(kind, watched); });
}

DialogFrame* DialogCloser::openDialog(SharedDialog kind) const
{
    return m_dialogs[slot(kind)];
}

void DialogCloser::forget(SharedDialog kind, const DialogFrame* dialog)
{
    // Only the dialog still kept for its kind owns the flag.
    if (!dialog || m_dialogs[slot(kind)] != dialog)
        return;
    m_dialogs[slot(kind)] = nullptr;
    setFlag(kind, false);
}

void DialogCloser::closeOpenDialogs()
{
    for (SharedDialog kind : closingOrder) {
        if (flag(kind))
            closeOne(kind);
    }
}

void DialogCloser::closeOne(SharedDialog kind)
{
    setFlag(kind, false);
    const QPointer<DialogFrame> dialog = m_dialogs[slot(kind)];
    m_dialogs[slot(kind)] = nullptr;
    // The flag was set with no dialog left to close, or with one already on its way out. The flag
    // stays cleared and the loop goes on to the next kind.
    if (!dialog || dialog->isClosing()) {
        Log::error(QStringLiteral("handleLogout >>> close error: ") + QStringLiteral("no open dialog for ")
                   + flagName(kind));
        return;
    }
    dialog->close(dismissed);
}

bool DialogCloser::flag(SharedDialog kind)
{
    const GlobalNotify& shared = GlobalNotify::instance();
    switch (kind) {
    case SharedDialog::ExchangeCode:
        return shared.exchangeCodeDialogShow();
    case SharedDialog::Queue:
        return shared.queueDialogShow();
    case SharedDialog::Flow:
        return shared.flowDialogShow();
    }
    return false;
}

void DialogCloser::setFlag(SharedDialog kind, bool open)
{
    GlobalNotify& shared = GlobalNotify::instance();
    switch (kind) {
    case SharedDialog::ExchangeCode:
        shared.setExchangeCodeDialogShow(open);
        return;
    case SharedDialog::Queue:
        shared.setQueueDialogShow(open);
        return;
    case SharedDialog::Flow:
        shared.setFlowDialogShow(open);
        return;
    }
}

QString DialogCloser::flagName(SharedDialog kind)
{
    switch (kind) {
    case SharedDialog::ExchangeCode:
        return QStringLiteral("exchangeCodeDialogShow");
    case SharedDialog::Queue:
        return QStringLiteral("queueDialogShow");
    case SharedDialog::Flow:
        return QStringLiteral("flowDialogShow");
    }
    return QString();
}
