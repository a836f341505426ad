/*
 * Forwards the native library's events to DllMessage as queued lambdas, which run when the
 * bridge's thread returns to its event loop.
 */
#include "stream/fm_callbacks.h"

#include "stream/dll_message.h"

#include <QByteArray>
#include <QMetaObject>

void fmConnected()
{
    DllMessage* bridge = &DllMessage::instance();
    QMetaObject::invokeMethod(
        bridge, [bridge] { bridge->handleConnected(); }, Qt::QueuedConnection);
}

void fmDisconnected()
{
    DllMessage* bridge = &DllMessage::instance();
    QMetaObject::invokeMethod(
        bridge, [bridge] { bridge->handleDisconnected(); }, Qt::QueuedConnection);
}

void fmRecvFmMsg(const char* text)
{
    // A null text becomes an empty message. The lambda holds its own QByteArray, which outlives
    // this call.
    const QByteArray copy(text ? text : "");
    DllMessage* bridge = &DllMessage::instance();
    QMetaObject::invokeMethod(
        bridge, [bridge, copy] { bridge->handleMessage(copy); }, Qt::QueuedConnection);
}

void onRecvFmLogMsg(const char* text)
{
    Q_UNUSED(text);
}
