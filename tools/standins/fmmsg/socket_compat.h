#pragma once

// The few socket calls the library needs, with one spelling for POSIX and Winsock.

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>

using SocketHandle = SOCKET;
inline constexpr SocketHandle invalidSocket = INVALID_SOCKET;
inline constexpr int sendFlags = 0;

inline bool startSockets()
{
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}
inline int pollSockets(pollfd* fds, unsigned count, int timeoutMs)
{
    return WSAPoll(fds, count, timeoutMs);
}
inline void closeSocket(SocketHandle s)
{
    closesocket(s);
}
// A port held by a live listener must never be shared.
inline void setListenOptions(SocketHandle s)
{
    const BOOL on = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof(on));
}
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using SocketHandle = int;
inline constexpr SocketHandle invalidSocket = -1;
// A client that went away must not raise SIGPIPE in the host process.
#if defined(MSG_NOSIGNAL)
inline constexpr int sendFlags = MSG_NOSIGNAL;
#else
inline constexpr int sendFlags = 0;
#endif

inline bool startSockets()
{
    return true;
}
inline int pollSockets(pollfd* fds, unsigned count, int timeoutMs)
{
    return ::poll(fds, count, timeoutMs);
}
inline void closeSocket(SocketHandle s)
{
    ::close(s);
}
// Lets a new server take the port while old connections linger in TIME_WAIT;
// a live listener still keeps it (that is how the port "cannot be had").
inline void setListenOptions(SocketHandle s)
{
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
}
#endif
