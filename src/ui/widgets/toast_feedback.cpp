/*
 * Hands the message of a failed request to the global toast.
 */
#include "ui/widgets/toast_feedback.h"

#include "ui/widgets/global_toast.h"

void ToastFeedback::showError(const QString& message)
{
    GlobalToast::showErrorToast(message);
}
