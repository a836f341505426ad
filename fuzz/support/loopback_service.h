#pragma once

#include "canned_http_server.h"

#include "core/config/client_config.h"
#include "net/request/request_feedback.h"

#include <QByteArray>

#include <memory>

// The service as the process-wide request layer sees it in a fuzz target: a
// configuration whose server is a canned loopback server, and feedback that
// shows nothing. Made once per process (start()).
class LoopbackService {
public:
    static LoopbackService& start();

    // The answer every request gets until the next call.
    void answerWith(int status, const QByteArray& body);

private:
    LoopbackService();

    class SilentFeedback : public RequestFeedback {
    public:
        void showError(const QString&) override { }
    };

    CannedHttpServer m_server;
    SilentFeedback m_feedback;
    std::unique_ptr<ClientConfig> m_config;
};
