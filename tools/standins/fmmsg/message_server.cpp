/*
 * Runs a loopback server for one client at a time on a thread of its own, with NUL-terminated
 * texts both ways. run() polls the wake socket, the listener and the client; reading, writing and
 * the callbacks happen on that thread. Other threads only queue a text or set the stop flag and
 * then write a wake byte. start must succeed before send is of use, and stop joins the thread
 * before it closes any socket.
 */
#include "message_server.h"

#include <cstring>

namespace {

sockaddr_in loopbackAddress(int32_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int boundPort(SocketHandle s)
{
    // Asks the system for the port, as a socket bound to port 0 gets one picked for it.
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

SocketHandle listenOn(int32_t port)
{
    const SocketHandle s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == invalidSocket)
        return invalidSocket;
    setListenOptions(s);
    const sockaddr_in address = loopbackAddress(port);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(s, 4) != 0) {
        closeSocket(s);
        return invalidSocket;
    }
    return s;
}

} // namespace

MessageServer::MessageServer(Callbacks callbacks, LogSink log)
    : m_callbacks(callbacks)
    , m_log(std::move(log))
{
}

MessageServer::~MessageServer()
{
    stop();
}

bool MessageServer::start(int32_t port)
{
    if (port < 0 || port > 65535)
        return false;
    m_listener = listenOn(port);
    if (m_listener == invalidSocket)
        return false;
    if (!openWakePair()) {
        // No thread exists yet, so this only closes whichever sockets were opened.
        stop();
        return false;
    }
    // Set before the thread starts, because run() logs it.
    m_port = boundPort(m_listener);
    m_thread = std::thread([this] { run(); });
    return true;
}

// A loopback connection to ourselves wakes the poll loop on every platform.
bool MessageServer::openWakePair()
{
    const SocketHandle listener = listenOn(0);
    if (listener == invalidSocket)
        return false;
    const sockaddr_in address = loopbackAddress(boundPort(listener));
    // The listener's backlog completes the connection before accept is called, so one thread can
    // do both ends in turn. On failure the open end stays in its member for stop() to close.
    m_wakeWrite = ::socket(AF_INET, SOCK_STREAM, 0);
    const bool connected = m_wakeWrite != invalidSocket
        && ::connect(m_wakeWrite, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (connected)
        m_wakeRead = ::accept(listener, nullptr, nullptr);
    closeSocket(listener);
    return connected && m_wakeRead != invalidSocket;
}

int64_t MessageServer::send(const std::string& text)
{
    if (!m_hasClient.load())
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Queued before the wake, so the loop finds the text when it wakes. The size returned
        // leaves out the NUL that is sent with it.
        m_outbound.push_back(text);
    }
    wake();
    return static_cast<int64_t>(text.size());
}

void MessageServer::stop()
{
    if (m_thread.joinable()) {
        // The flag has to be set before the wake byte, or the thread could see it unset and go
        // back into an endless poll.
        m_stopping = true;
        wake();
        m_thread.join();
    }
    // Closed only after the join, since the thread polls these handles. Resetting them makes a
    // second stop(), such as the destructor's, do nothing.
    for (SocketHandle* s : {&m_listener, &m_client, &m_wakeRead, &m_wakeWrite}) {
        if (*s != invalidSocket)
            closeSocket(*s);
        *s = invalidSocket;
    }
    m_hasClient = false;
}

void MessageServer::wake()
{
    const char byte = 1;
    if (m_wakeWrite != invalidSocket)
        ::send(m_wakeWrite, &byte, 1, sendFlags);
}

void MessageServer::drainWake()
{
    // Several wakes may be read as one; that loses nothing, since writeQueued takes the whole
    // queue.
    char buffer[64];
    ::recv(m_wakeRead, buffer, sizeof(buffer), 0);
}

void MessageServer::run()
{
    m_log("fmmsg: listening on 127.0.0.1:" + std::to_string(m_port));
    while (!m_stopping.load()) {
        pollfd fds[3] = {{m_wakeRead, POLLIN, 0}, {m_listener, POLLIN, 0}, {m_client, POLLIN, 0}};
        // The client comes last in the array so that it can be left out while there is none.
        const unsigned count = m_client == invalidSocket ? 2 : 3;
        if (pollSockets(fds, count, -1) < 0)
            continue;
        if (fds[0].revents != 0)
            drainWake();
        if (m_stopping.load())
            break;
        if (fds[1].revents & POLLIN)
            acceptClient();
        // With a count of 2 the third entry was not polled, even if acceptClient has just set
        // m_client. Any event leads to a read, so hang-ups and errors show up as a failed recv.
        if (count == 3 && fds[2].revents != 0 && !readClient())
            dropClient();
        writeQueued();
    }
    m_log("fmmsg: server stopped");
}

void MessageServer::acceptClient()
{
    const SocketHandle s = ::accept(m_listener, nullptr, nullptr);
    if (s == invalidSocket)
        return;
    // A further client is accepted and closed at once; left in the backlog, it would keep the
    // listener readable and the loop spinning.
    if (m_client != invalidSocket) {
        m_log("fmmsg: refused a second client");
        closeSocket(s);
        return;
    }
    m_client = s;
    m_inbound.clear();
    // Set before the callback, so that a send() made from inside it is already accepted.
    m_hasClient = true;
    m_log("fmmsg: client connected");
    m_callbacks.connected();
}

// False when the client closed or failed.
bool MessageServer::readClient()
{
    char buffer[4096];
    const auto received = ::recv(m_client, buffer, sizeof(buffer), 0);
    if (received <= 0)
        return false;
    m_inbound.append(buffer, static_cast<size_t>(received));
    deliverTexts();
    return true;
}

void MessageServer::deliverTexts()
{
    // With "ab", NUL, "cd" in the buffer, "ab" is delivered and "cd" stays until its NUL arrives.
    size_t end = m_inbound.find('\0');
    while (end != std::string::npos) {
        const std::string text = m_inbound.substr(0, end);
        m_inbound.erase(0, end + 1);
        m_callbacks.message(text.c_str());
        end = m_inbound.find('\0');
    }
}

void MessageServer::writeQueued()
{
    std::deque<std::string> pending;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Swapping keeps the lock short: other threads can queue while this one is sending, and
        // their wake brings another pass.
        pending.swap(m_outbound);
    }
    if (m_client == invalidSocket)
        return;
    for (const std::string& text : pending) {
        // The terminating NUL goes with the text: it is the frame boundary.
        const char* data = text.c_str();
        size_t left = text.size() + 1;
        while (left > 0) {
            // send may take only part of the text, so the loop goes on from where it stopped.
            const auto sent = ::send(m_client, data, static_cast<int>(left), sendFlags);
            if (sent <= 0) {
                dropClient();
                return;
            }
            data += sent;
            left -= static_cast<size_t>(sent);
        }
    }
}

void MessageServer::dropClient()
{
    closeSocket(m_client);
    m_client = invalidSocket;
    m_hasClient = false;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // What is still queued was meant for this client; without the clear the next one would
        // receive it.
        m_outbound.clear();
    }
    m_log("fmmsg: client disconnected");
    m_callbacks.disconnected();
}
