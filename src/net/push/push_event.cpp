/*
 * Turns one text frame into a PushEvent by parsing twice: first the envelope, then the event that
 * its message field holds as JSON text. Each result keeps the raw text, and a frame of the wrong
 * shape comes back as Malformed with a reason, so the caller has no failure to handle.
 */
#include "net/push/push_event.h"

#include "core/record/record_read.h"
#include "net/push/push_message_types.h"

#include <QJsonDocument>

namespace {

PushEvent malformed(const QString& raw, const QString& error)
{
    return PushEvent{.kind = PushEvent::Kind::Malformed, .raw = raw, .error = error};
}

PushEvent::Kind kindOf(qint64 type)
{
    if (type == MSG_EVENT_TYPE::SHUTDOWN)
        return PushEvent::Kind::Shutdown;
    if (type == MSG_EVENT_TYPE::KICK)
        return PushEvent::Kind::Kick;
    return PushEvent::Kind::Other;
}

} // namespace

PushEvent PushEvent::decode(const QString& raw)
{
    const QJsonDocument envelope = QJsonDocument::fromJson(raw.toUtf8());
    if (!envelope.isObject())
        return malformed(raw, QStringLiteral("not a JSON object: ") + raw);
    // A missing header becomes an empty object, so cmdid falls back to 0 and the frame counts as
    // Other, not Malformed.
    const QJsonObject header = envelope.object().value(QStringLiteral("header")).toObject();
    // Frames of other message types carry nothing the client acts on.
    if (readInt(header, QStringLiteral("cmdid"), 0) != MSG_TYPE::MSG)
        return PushEvent{.kind = Kind::Other, .raw = raw};
    const QJsonValue message = envelope.object().value(QStringLiteral("message"));
    const QJsonDocument event = QJsonDocument::fromJson(message.toString().toUtf8());
    if (!message.isString() || !event.isObject())
        return malformed(raw, QStringLiteral("message is not a JSON object: ") + raw);
    const QJsonObject object = event.object();
    // A message text of {"type":2} gives Kick; without a type the value is 0, which gives Other.
    return PushEvent{.kind = kindOf(readInt(object, QStringLiteral("type"), 0)), .raw = raw, .message = object};
}
