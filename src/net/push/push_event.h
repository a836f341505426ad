#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// One frame of the push channel, decoded once where it arrives. Receivers act
// on the kind and keep the raw text for their log lines.
struct PushEvent {
    enum class Kind {
        Shutdown,  // the service ended the resource: the streaming client must go
        Kick,      // the account was taken over on another device
        Other,     // a well-formed frame nobody acts on
        Malformed, // not the envelope the service sends; `error` says why
    };

    Kind kind = Kind::Other;
    QString raw;
    // The event object carried as JSON text in the envelope's `message`.
    QJsonObject message;
    QString error;

    static PushEvent decode(const QString& raw);
};

Q_DECLARE_METATYPE(PushEvent)
