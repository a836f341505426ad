#pragma once

#include <QLibrary>
#include <QString>

// The native message library loaded by path, its five functions looked up by
// name. Nothing here throws: a missing library or function is an error text.
class FmLibrary {
public:
    using TextCallback = void (*)(const char*);
    using EventCallback = void (*)();

    explicit FmLibrary(const QString& path);

    // False with `error` set when the file or one of the functions is missing.
    bool load(QString* error);

    void setLogFunc(TextCallback callback) const;
    qint64 createServer(qint32 port, EventCallback connected, EventCallback disconnected, TextCallback message) const;
    qint64 getListenPort(qint64 handle) const;
    qint64 sendMessage(qint64 handle, const char* text) const;
    void destroyServer(qint64 handle) const;

private:
    using SetLogFunc = void (*)(TextCallback);
    using CreateServer = qint64 (*)(qint32, EventCallback, EventCallback, TextCallback);
    using GetListenPort = qint64 (*)(qint64);
    using SendMessage = qint64 (*)(qint64, const char*);
    using DestroyServer = void (*)(qint64);

    template <typename F> bool resolve(F& target, const char* name, QString* error);

    QLibrary m_library;
    SetLogFunc m_setLogFunc = nullptr;
    CreateServer m_createServer = nullptr;
    GetListenPort m_getListenPort = nullptr;
    SendMessage m_sendMessage = nullptr;
    DestroyServer m_destroyServer = nullptr;
};
