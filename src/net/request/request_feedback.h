#pragma once

#include <QString>

// How the request layer shows a failure to the user. The network library has no
// widgets: the window installs the toast implementation, tests a recorder.
class RequestFeedback {
public:
    virtual ~RequestFeedback() = default;
    virtual void showError(const QString& message) = 0;
};
