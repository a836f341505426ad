#pragma once

#include "socket_compat.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// One local message server: listens on loopback, serves one client at a time
// and frames NUL-terminated texts both ways. All callbacks run on its thread.
class MessageServer {
public:
    struct Callbacks {
        void (*connected)();
        void (*disconnected)();
        void (*message)(const char*);
    };
    using LogSink = std::function<void(const std::string&)>;

    MessageServer(Callbacks callbacks, LogSink log);
    ~MessageServer();
    MessageServer(const MessageServer&) = delete;
    MessageServer& operator=(const MessageServer&) = delete;

    // Binds 127.0.0.1:port and starts the thread; false when the port cannot be had.
    bool start(int32_t port);
    int port() const { return m_port; }
    // Queues a copy for the client; -1 when none is connected.
    int64_t send(const std::string& text);
    // Stops the thread and closes every socket.
    void stop();

private:
    bool openWakePair();
    void run();
    void acceptClient();
    bool readClient();
    void writeQueued();
    void dropClient();
    void drainWake();
    void wake();
    void deliverTexts();

    Callbacks m_callbacks;
    LogSink m_log;
    SocketHandle m_listener = invalidSocket;
    SocketHandle m_client = invalidSocket;
    SocketHandle m_wakeRead = invalidSocket;
    SocketHandle m_wakeWrite = invalidSocket;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_hasClient{false};
    std::mutex m_queueMutex;
    std::deque<std::string> m_outbound;
    std::string m_inbound;
};
