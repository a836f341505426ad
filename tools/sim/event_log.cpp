/*
 * Keeps the newest events in memory and echoes each to stderr. Sequence numbers go on rising even
 * after clear, so a reader can pass the last one it saw to since and get only newer events. The
 * quiet flag silences stderr, not the memory.
 */
#include "event_log.h"

#include <QDateTime>
#include <QJsonDocument>

#include <cstdio>

namespace {
constexpr qsizetype kKeep = 2000;
}

EventLog::EventLog(bool quiet)
    : m_quiet(quiet)
{
}

void EventLog::add(const QString& kind, const QJsonObject& details)
{
    QJsonObject e = details;
    // Inserted after the copy, so details cannot replace seq, kind or time.
    e.insert(QStringLiteral("seq"), ++m_seq);
    e.insert(QStringLiteral("kind"), kind);
    e.insert(QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    m_events.append(e);
    // A reader more than 2000 events behind misses the oldest ones.
    while (m_events.size() > kKeep)
        m_events.removeFirst();
    line(kind + QLatin1Char(' ') + QString::fromUtf8(QJsonDocument(details).toJson(QJsonDocument::Compact)));
}

void EventLog::line(const QString& text) const
{
    if (m_quiet)
        return;
    const QByteArray out = "[korvi-sim "
        + QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8() + "] " + text.toUtf8() + '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
    std::fflush(stderr);
}

QJsonArray EventLog::since(qint64 seq) const
{
    QJsonArray out;
    for (const auto& v : m_events) {
        if (v.toObject().value(QStringLiteral("seq")).toInteger() > seq)
            out.append(v);
    }
    return out;
}
