/*
 * Joins a dialog's finished and destroyed signals into over(), so that a single await covers both
 * endings.
 */
#include "ui/widgets/dialog_wait.h"

#include "ui/widgets/dialog_frame.h"

#include <QCoroSignal>

#include <memory>

DialogWait::DialogWait(DialogFrame* dialog)
{
    connect(dialog, &DialogFrame::finished, this, &DialogWait::over);
    // Queued: the dialog is mid-destruction when this fires.
    connect(dialog, &QObject::destroyed, this, &DialogWait::over, Qt::QueuedConnection);
}

QCoro::Task<void> DialogWait::untilClosed(DialogFrame* dialog)
{
    if (!dialog)
        co_return;
    // Owned by the coroutine, so the connections last exactly as long as the wait.
    const std::unique_ptr<DialogWait> wait(new DialogWait(dialog));
    co_await qCoro(wait.get(), &DialogWait::over);
}
