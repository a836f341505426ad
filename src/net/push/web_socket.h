#pragma once

#include <QCoroTask>
#include <QString>

// The push channel's operations, all on the user-interface thread. The root
// controller opens it after a login (init), and closes, clears and cancels the
// reconnect at logout.
class WebSocket {
public:
    // Opens the connection for that user unless one is open (then only logs).
    static QCoro::Task<void> init(qint64 uid);
    static void connect();
    // The greeting, sent once when the connection is ready.
    static void send();
    // Closes with 1001 (going away).
    static void close();
    // Forgets the connection.
    static void clear();
    // Re-opens every reconnect period until a connection is ready.
    static void _reconnect(qint64 uid);
    static void cancelReconnect();

    static bool isConnectOk();
    static QString uri();
};
