#pragma once

#include "core/flow/flow_dialog_texts.h"
#include "ui/widgets/confirm_dialog.h"

#include <QCoroTask>

// Told when a logout or a window close could not end the machine the user
// holds: it may still be billing. "重试" ends it again; the other button
// logs out or closes anyway, knowingly.
class EndFailedDialog : public ConfirmDialog {
    Q_OBJECT
public:
    using Purpose = FlowDialogTexts::EndFailedPurpose;

    EndFailedDialog(QWidget* window, Purpose purpose);

    // Shows the dialog over the window of `host` and awaits the choice: true
    // to try again. A dialog that goes away unanswered (its window closed)
    // counts as going on.
    static QCoro::Task<bool> askRetry(QWidget* host, Purpose purpose);

    void applyTheme();
};
