#pragma once

// The native message library's C interface: a local message server that the
// streaming client connects to. Texts are NUL-terminated UTF-8 JSON both ways.
// Every callback is called from the library's own thread; a text handed to a
// callback is valid only until that callback returns.

#include <stdint.h>

#if defined(_WIN32)
#define FMMSG_API __declspec(dllexport)
#else
#define FMMSG_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*FmTextCallback)(const char* text);
typedef void (*FmEventCallback)(void);

// Registers the receiver of the library's own log lines (null switches them off).
FMMSG_API void fmSetLogFunc(FmTextCallback logFunc);

// Listens on 127.0.0.1:port (0 picks a free port) and serves one streaming
// client at a time. Returns the server's handle, 0 when the port cannot be had.
FMMSG_API int64_t fmCreateServer(int32_t port, FmEventCallback onConnected, FmEventCallback onDisconnected,
                                 FmTextCallback onMessage);

// The port the server listens on; 0 for an unknown handle.
FMMSG_API int64_t fmGetListenPort(int64_t handle);

// Queues a copy of the text for the connected client. Returns the number of
// bytes queued, or -1 when there is no such server or no client connected.
FMMSG_API int64_t fmSendMessage(int64_t handle, const char* text);

// Stops the server; no callback of it runs after this returns. Must not be
// called from inside one of the server's callbacks.
FMMSG_API void fmDestroyServer(int64_t handle);

#ifdef __cplusplus
}
#endif
