/*
 * Binds a native library at run time and forwards calls through the function pointers found in it.
 * load() must have returned true before the forwarding methods run, since they call their pointers
 * without a check.
 */
#include "stream/fm_library.h"

FmLibrary::FmLibrary(const QString& path)
    : m_library(path)
{
}

template <typename F> bool FmLibrary::resolve(F& target, const char* name, QString* error)
{
    target = reinterpret_cast<F>(m_library.resolve(name));
    if (!target)
        *error = QStringLiteral("%1 not found in %2").arg(QLatin1String(name), m_library.fileName());
    return target != nullptr;
}

bool FmLibrary::load(QString* error)
{
    if (!m_library.load()) {
        *error = m_library.errorString();
        return false;
    }
    // The chain stops at the first function that is missing, so `error` names that one and the
    // later ones are not looked up.
    return resolve(m_setLogFunc, "fmSetLogFunc", error) && resolve(m_createServer, "fmCreateServer", error)
        && resolve(m_getListenPort, "fmGetListenPort", error) && resolve(m_sendMessage, "fmSendMessage", error)
        && resolve(m_destroyServer, "fmDestroyServer", error);
}

void FmLibrary::setLogFunc(TextCallback callback) const
{
    m_setLogFunc(callback);
}

qint64 FmLibrary::createServer(qint32 port, EventCallback connected, EventCallback disconnected,
                               TextCallback message) const
{
    return m_createServer(port, connected, disconnected, message);
}

// `handle` is the value createServer returned; the library gets it back unchanged.
qint64 FmLibrary::getListenPort(qint64 handle) const
{
    return m_getListenPort(handle);
}

qint64 FmLibrary::sendMessage(qint64 handle, const char* text) const
{
    return m_sendMessage(handle, text);
}

void FmLibrary::destroyServer(qint64 handle) const
{
    m_destroyServer(handle);
}
