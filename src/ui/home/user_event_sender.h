#pragma once

#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QObject>

// Reports what the streaming client did to the service as user events: its
// first frame, and leaving it while the machine is in use. A refused event
// is sent again after a pause, for as long as a user id is stored.
class UserEventSender : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultRetryMs = 5000;

    using QObject::QObject;

    void setRetryMs(int ms) { m_retryMs = ms; }

    // A streaming-client code: the first frame is reported, and a closed
    // client only while the user record says the machine is in use.
    void onFmCode(int code, int resState);
    // Sends one user event with retry; nothing without a stored user id.
    void usereventFn(int code);

private:
    QCoro::Task<void> send(TaskLife life, int code);

    int m_retryMs = defaultRetryMs;
};
