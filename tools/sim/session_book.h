#pragma once

#include <QHash>
#include <QJsonArray>
#include <QString>

// Login tokens. A user has at most one live token; a newer login either
// replaces it at once (the old one then answers "replaced") or, when the old
// session is still active, waits as pending until the client confirms with
// kickuser. Only SHA-256 digests of tokens are kept, so the state file
// holds nothing that logs anyone in.
class SessionBook {
public:
    // SignedOut: the client logged out but keeps its stored login for the
    // next start; only checklogin takes such a token back into use.
    enum class State { Live, Pending, Replaced, Ended, SignedOut };

    struct Session {
        QString digest;
        qint64 uid = 0;
        QString machineId;
        State state = State::Live;
        qint64 lastSeenMs = 0; // epoch ms of the last authenticated call
    };

    struct Issued {
        QString token;
        bool otherSessionActive = false; // becomes is_login = 1
    };

    // Issues a token for a new login of uid. `activeWithinMs`: how recently
    // the live session must have been seen to count as active elsewhere.
    Issued issue(qint64 uid, const QString& machineId, qint64 nowMs, qint64 activeWithinMs);
    // Makes a pending token live; returns true when it replaced another.
    bool confirm(const QString& token);
    void end(const QString& token);
    void signOut(const QString& token);
    // Makes a signed-out token live again unless another login of its user is
    // live; returns whether it is live now.
    bool resume(const QString& token);
    void endAllOf(qint64 uid);

    const Session* find(const QString& token) const;
    const Session* liveOf(qint64 uid) const;
    void touch(const QString& token, qint64 nowMs);
    bool hasLive(qint64 uid) const { return liveOf(uid) != nullptr; }

    QJsonArray toJson() const;
    void fromJson(const QJsonArray& a);
    void clear() { m_sessions.clear(); }

private:
    static QString digestOf(const QString& token);
    Session* mutableLiveOf(qint64 uid);
    void dropStale(qint64 uid);
    QHash<QString, Session> m_sessions; // by digest
};
