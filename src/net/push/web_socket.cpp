/*
 * Forwards each static call to the one shared PushChannel, so it holds no state and whichever call
 * comes first creates the channel.
 */
#include "net/push/web_socket.h"

#include "net/push/push_channel.h"

QCoro::Task<void> WebSocket::init(qint64 uid)
{
    // The channel's task is handed on as it is, for the caller to await or let run.
    return PushChannel::shared().init(uid);
}

void WebSocket::connect()
{
    PushChannel::shared().connect();
}

void WebSocket::send()
{
    PushChannel::shared().send();
}

void WebSocket::close()
{
    PushChannel::shared().close();
}

void WebSocket::clear()
{
    PushChannel::shared().clear();
}

void WebSocket::_reconnect(qint64 uid)
{
    PushChannel::shared().reconnect(uid);
}

void WebSocket::cancelReconnect()
{
    PushChannel::shared().cancelReconnect();
}

bool WebSocket::isConnectOk()
{
    return PushChannel::shared().isConnectOk();
}

QString WebSocket::uri()
{
    return PushChannel::shared().uri();
}
