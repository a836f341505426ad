#pragma once

#include "net/request/request_feedback.h"

// Request failures shown to the user as error toasts.
class ToastFeedback : public RequestFeedback {
public:
    void showError(const QString& message) override;
};
