/*
 * Wraps MessageServer objects in a C interface of numeric handles. A mutex guards the handle table
 * only; each call looks up its server, lets go of the lock and then works on its own shared
 * pointer.
 */
#include "fmmsg.h"

#include "message_server.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

std::atomic<FmTextCallback>& logFunc()
{
    // Atomic because server threads log while the application may be changing the receiver.
    static std::atomic<FmTextCallback> func{nullptr};
    return func;
}

void writeLog(const std::string& line)
{
    // Loaded once, so the pointer tested is the one called even if it is replaced in between.
    if (const FmTextCallback func = logFunc().load())
        func(line.c_str());
}

// Handles are small numbers, never pointers: a stale handle finds nothing.
struct ServerTable {
    std::mutex mutex;
    std::map<int64_t, std::shared_ptr<MessageServer>> servers;
    // Starts at 1 because 0 reports failure, and only counts up, so a handle is not reused.
    int64_t nextHandle = 1;
};

ServerTable& table()
{
    static ServerTable instance;
    return instance;
}

std::shared_ptr<MessageServer> findServer(int64_t handle)
{
    std::lock_guard<std::mutex> lock(table().mutex);
    const auto it = table().servers.find(handle);
    // The returned copy keeps the server alive for the caller if another thread destroys the
    // handle meanwhile.
    return it == table().servers.end() ? nullptr : it->second;
}

bool socketsReady()
{
    // Runs once per process; a failure is remembered too, and every later fmCreateServer returns
    // 0.
    static const bool ready = startSockets();
    return ready;
}

} // namespace

extern "C" {

void fmSetLogFunc(FmTextCallback func)
{
    logFunc() = func;
}

int64_t fmCreateServer(int32_t port, FmEventCallback onConnected, FmEventCallback onDisconnected,
                       FmTextCallback onMessage)
{
    if (!socketsReady() || !onConnected || !onDisconnected || !onMessage)
        return 0;
    auto server = std::make_shared<MessageServer>(MessageServer::Callbacks{onConnected, onDisconnected, onMessage},
                                                  &writeLog);
    // The server's thread runs from here, so a callback can arrive before the caller has the
    // handle.
    if (!server->start(port))
        return 0;
    std::lock_guard<std::mutex> lock(table().mutex);
    const int64_t handle = table().nextHandle++;
    table().servers.emplace(handle, std::move(server));
    return handle;
}

int64_t fmGetListenPort(int64_t handle)
{
    const std::shared_ptr<MessageServer> server = findServer(handle);
    return server ? server->port() : 0;
}

int64_t fmSendMessage(int64_t handle, const char* text)
{
    const std::shared_ptr<MessageServer> server = findServer(handle);
    if (!server || !text)
        return -1;
    return server->send(std::string(text));
}

void fmDestroyServer(int64_t handle)
{
    std::shared_ptr<MessageServer> server;
    {
        // The lock must be gone before stop() joins the server's thread: a callback there that
        // calls fmSendMessage needs this mutex, and both sides would wait forever.
        std::lock_guard<std::mutex> lock(table().mutex);
        const auto it = table().servers.find(handle);
        if (it == table().servers.end())
            return;
        server = std::move(it->second);
        table().servers.erase(it);
    }
    server->stop();
}

} // extern "C"
