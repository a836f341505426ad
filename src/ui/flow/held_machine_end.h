#pragma once

#include "core/flow/flow_dialog_texts.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

// Ends the held machine before a logout or a window close. When end_flow
// fails the machine may still be billing, so the user is told and chooses:
// try again, or go on knowing it. Completes once the machine was released or
// the user chose to go on.
namespace HeldMachineEnd {

// True when the release answered; false when the user went on without it.
QCoro::Task<bool> endOrAsk(QPointer<QWidget> host, qint64 zoneId, FlowDialogTexts::EndFailedPurpose purpose);

} // namespace HeldMachineEnd
