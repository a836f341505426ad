#include "session_book.h"

#include <QJsonObject>
#include <QRandomGenerator>

namespace {

QString newToken()
{
    QByteArray raw(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    return QString::fromLatin1(raw.toHex());
}

QString stateName(SessionBook::State s)
{
    switch (s) {
    case SessionBook::State::Live: return QStringLiteral("live");
    case SessionBook::State::Pending: return QStringLiteral("pending");
    case SessionBook::State::Replaced: return QStringLiteral("replaced");
    case SessionBook::State::Ended: return QStringLiteral("ended");
    }
    return {};
}

SessionBook::State stateFrom(const QString &n)
{
    if (n == QLatin1String("pending")) return SessionBook::State::Pending;
    if (n == QLatin1String("replaced")) return SessionBook::State::Replaced;
    if (n == QLatin1String("ended")) return SessionBook::State::Ended;
    return SessionBook::State::Live;
}

} // namespace

SessionBook::Issued SessionBook::issue(qint64 uid, const QString &machineId, qint64 nowMs, qint64 activeWithinMs)
{
    dropStale(uid);
    const QString live = liveTokenOf(uid);
    Issued out;
    out.token = newToken();
    Session s{out.token, uid, machineId, State::Live, nowMs};
    if (!live.isEmpty()) {
        const Session &old = m_sessions[live];
        out.otherSessionActive = old.machineId != machineId && nowMs - old.lastSeenMs <= activeWithinMs;
        if (out.otherSessionActive)
            s.state = State::Pending;
        else
            m_sessions[live].state = State::Replaced;
    }
    m_sessions.insert(out.token, s);
    return out;
}

QString SessionBook::confirm(const QString &token)
{
    auto it = m_sessions.find(token);
    if (it == m_sessions.end() || it->state != State::Pending)
        return {};
    const QString old = liveTokenOf(it->uid);
    if (!old.isEmpty())
        m_sessions[old].state = State::Replaced;
    it->state = State::Live;
    return old;
}

void SessionBook::end(const QString &token)
{
    auto it = m_sessions.find(token);
    if (it != m_sessions.end())
        it->state = State::Ended;
}

void SessionBook::endAllOf(qint64 uid)
{
    for (auto &s : m_sessions)
        if (s.uid == uid && (s.state == State::Live || s.state == State::Pending))
            s.state = State::Ended;
}

const SessionBook::Session *SessionBook::find(const QString &token) const
{
    const auto it = m_sessions.constFind(token);
    return it == m_sessions.cend() ? nullptr : &*it;
}

void SessionBook::touch(const QString &token, qint64 nowMs)
{
    auto it = m_sessions.find(token);
    if (it != m_sessions.end())
        it->lastSeenMs = nowMs;
}

QString SessionBook::liveTokenOf(qint64 uid) const
{
    for (const auto &s : m_sessions)
        if (s.uid == uid && s.state == State::Live)
            return s.token;
    return {};
}

void SessionBook::dropStale(qint64 uid)
{
    // Keep the book small: forget ended and pending tokens of this user
    // except the newest few replaced ones (those still answer "replaced").
    int replacedKept = 0;
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        const bool mine = it->uid == uid;
        const bool drop = mine && (it->state == State::Ended || it->state == State::Pending
                                   || (it->state == State::Replaced && ++replacedKept > 4));
        it = drop ? m_sessions.erase(it) : std::next(it);
    }
}

QJsonArray SessionBook::toJson() const
{
    QJsonArray a;
    for (const auto &s : m_sessions) {
        if (s.state == State::Ended)
            continue;
        a.append(QJsonObject{{QStringLiteral("token"), s.token}, {QStringLiteral("uid"), s.uid},
                             {QStringLiteral("machine_id"), s.machineId},
                             {QStringLiteral("state"), stateName(s.state)},
                             {QStringLiteral("last_seen_ms"), s.lastSeenMs}});
    }
    return a;
}

void SessionBook::fromJson(const QJsonArray &a)
{
    m_sessions.clear();
    for (const auto &v : a) {
        const QJsonObject o = v.toObject();
        Session s{o.value(QStringLiteral("token")).toString(), o.value(QStringLiteral("uid")).toInteger(),
                  o.value(QStringLiteral("machine_id")).toString(),
                  stateFrom(o.value(QStringLiteral("state")).toString()),
                  o.value(QStringLiteral("last_seen_ms")).toInteger()};
        if (!s.token.isEmpty())
            m_sessions.insert(s.token, s);
    }
}
