/*
 * Keeps the login sessions of all users in one hash keyed by token digest and moves them between
 * states. A login enters through issue as live or pending; confirm, signOut, resume and end then
 * change its state, and a later login of the same user clears out old entries. The methods that
 * make a session live first retire the user's live one or check that there is none, which keeps it
 * to one per user.
 */
#include "session_book.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {

QString newToken()
{
    QByteArray raw(24, Qt::Uninitialized);
    // Fills the 24 bytes as six 32-bit words from the system generator, giving a token of 48 hex
    // characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), raw.size() / 4);
    return QString::fromLatin1(raw.toHex());
}

QString stateName(SessionBook::State s)
{
    switch (s) {
    case SessionBook::State::Live:
        return QStringLiteral("live");
    case SessionBook::State::Pending:
        return QStringLiteral("pending");
    case SessionBook::State::Replaced:
        return QStringLiteral("replaced");
    case SessionBook::State::Ended:
        return QStringLiteral("ended");
    case SessionBook::State::SignedOut:
        return QStringLiteral("signed_out");
    }
    return {};
}

SessionBook::State stateFrom(const QString& n)
{
    if (n == QLatin1String("pending"))
        return SessionBook::State::Pending;
    if (n == QLatin1String("replaced"))
        return SessionBook::State::Replaced;
    if (n == QLatin1String("ended"))
        return SessionBook::State::Ended;
    if (n == QLatin1String("signed_out"))
        return SessionBook::State::SignedOut;
    // Every text other than the four names above, "live" included, reads as Live.
    return SessionBook::State::Live;
}

} // namespace

QString SessionBook::digestOf(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

SessionBook::Issued SessionBook::issue(qint64 uid, const QString& machineId, qint64 nowMs, qint64 activeWithinMs)
{
    // Runs before the new entry exists, since it drops pending and signed-out tokens of this user.
    // A new login therefore cancels an unconfirmed one and any stored login waiting to be resumed.
    dropStale(uid);
    Issued out;
    out.token = newToken();
    Session s{digestOf(out.token), uid, machineId, State::Live, nowMs};
    if (Session* live = mutableLiveOf(uid)) {
        // With a window of 60000 ms, a live session on another machine seen 30000 ms ago makes the
        // new login wait as pending. One seen 60001 ms ago, or on the same machine, is replaced at
        // once.
        out.otherSessionActive = live->machineId != machineId && nowMs - live->lastSeenMs <= activeWithinMs;
        if (out.otherSessionActive)
            s.state = State::Pending;
        else
            live->state = State::Replaced;
    }
    // Comes after the last use of the live pointer, because an insert can rehash and move the
    // entries.
    m_sessions.insert(s.digest, s);
    return out;
}

bool SessionBook::confirm(const QString& token)
{
    auto it = m_sessions.find(digestOf(token));
    if (it == m_sessions.end() || it->state != State::Pending)
        return false;
    // Looked up before this token becomes live, or the search could find the token itself.
    Session* old = mutableLiveOf(it->uid);
    if (old)
        old->state = State::Replaced;
    it->state = State::Live;
    // The token is live either way; false here means the other session had already gone.
    return old != nullptr;
}

void SessionBook::end(const QString& token)
{
    auto it = m_sessions.find(digestOf(token));
    // Works from any state and ignores unknown tokens. The entry stays in the book as ended until
    // the user's next login drops it.
    if (it != m_sessions.end())
        it->state = State::Ended;
}

void SessionBook::signOut(const QString& token)
{
    auto it = m_sessions.find(digestOf(token));
    // Just a live token can be signed out, so a replaced one goes on answering "replaced" and
    // can't be resumed later.
    if (it != m_sessions.end() && it->state == State::Live)
        it->state = State::SignedOut;
}

bool SessionBook::resume(const QString& token)
{
    auto it = m_sessions.find(digestOf(token));
    if (it == m_sessions.end())
        return false;
    // A token that is already live passes through unchanged and gives true; pending, replaced and
    // ended ones give false.
    if (it->state == State::SignedOut && !liveOf(it->uid))
        it->state = State::Live;
    return it->state == State::Live;
}

void SessionBook::endAllOf(qint64 uid)
{
    // Replaced sessions keep their state, so their clients still learn that another login took
    // over.
    for (auto& s : m_sessions)
        if (s.uid == uid && (s.state == State::Live || s.state == State::Pending || s.state == State::SignedOut))
            s.state = State::Ended;
}

// The pointer leads into the hash, so use it before the next call that adds or removes sessions.
const SessionBook::Session* SessionBook::find(const QString& token) const
{
    if (token.isEmpty())
        return nullptr;
    const auto it = m_sessions.constFind(digestOf(token));
    return it == m_sessions.cend() ? nullptr : &*it;
}

const SessionBook::Session* SessionBook::liveOf(qint64 uid) const
{
    for (const auto& s : m_sessions)
        if (s.uid == uid && s.state == State::Live)
            return &s;
    return nullptr;
}

SessionBook::Session* SessionBook::mutableLiveOf(qint64 uid)
{
    for (auto& s : m_sessions)
        if (s.uid == uid && s.state == State::Live)
            return &s;
    return nullptr;
}

void SessionBook::touch(const QString& token, qint64 nowMs)
{
    auto it = m_sessions.find(digestOf(token));
    if (it != m_sessions.end())
        it->lastSeenMs = nowMs;
}

void SessionBook::dropStale(qint64 uid)
{
    // Keep the book small: forget ended and pending tokens of this user and
    // all but a few replaced ones (those still answer "replaced").
    int replacedKept = 0;
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        const bool mine = it->uid == uid;
        // The counter rises only for this user's replaced sessions, thanks to the short circuit.
        // Of six, four stay and two go, picked by hash order and not by age.
        const bool drop = mine
            && (it->state == State::Ended || it->state == State::Pending || it->state == State::SignedOut
                || (it->state == State::Replaced && ++replacedKept > 4));
        it = drop ? m_sessions.erase(it) : std::next(it);
    }
}

QJsonArray SessionBook::toJson() const
{
    QJsonArray a;
    for (const auto& s : m_sessions) {
        // Ended sessions aren't saved, so after a reload their tokens are unknown.
        if (s.state == State::Ended)
            continue;
        a.append(QJsonObject{{QStringLiteral("token_sha256"), s.digest},
                             {QStringLiteral("uid"), s.uid},
                             {QStringLiteral("machine_id"), s.machineId},
                             {QStringLiteral("state"), stateName(s.state)},
                             {QStringLiteral("last_seen_ms"), s.lastSeenMs}});
    }
    return a;
}

void SessionBook::fromJson(const QJsonArray& a)
{
    m_sessions.clear();
    for (const auto& v : a) {
        const QJsonObject o = v.toObject();
        // The values follow the field order of Session, which must not change without this line.
        Session s{o.value(QStringLiteral("token_sha256")).toString(), o.value(QStringLiteral("uid")).toInteger(),
                  o.value(QStringLiteral("machine_id")).toString(),
                  stateFrom(o.value(QStringLiteral("state")).toString()),
                  o.value(QStringLiteral("last_seen_ms")).toInteger()};
        // A SHA-256 digest in hex has 64 characters; an entry with another length could never
        // match a token and is skipped.
        if (s.digest.size() == 64)
            m_sessions.insert(s.digest, s);
    }
}
