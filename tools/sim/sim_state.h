#pragma once

#include "session_book.h"
#include "user_record.h"

#include <QJsonObject>
#include <QMap>

class Scenario;

// The service's durable data: accounts, login tokens, used exchange codes and
// id counters. Everything here goes into the --state file. Seeding makes the
// scenario's users with their histories (see HistorySeed).
class SimState {
public:
    void seed(const Scenario& scenario, qint64 nowEpochMs);
    bool fromJson(const QJsonObject& o);
    QJsonObject toJson() const;

    UserRecord* user(qint64 uid);
    const UserRecord* user(qint64 uid) const;
    UserRecord* userByPhone(const QString& phone);
    UserRecord* userByInviteCode(const QString& code);
    UserRecord& createUser(const QString& phone, qint64 nowEpochMs);
    QMap<qint64, UserRecord>& users() { return m_users; }
    const QMap<qint64, UserRecord>& users() const { return m_users; }

    SessionBook& sessions() { return m_sessions; }
    const SessionBook& sessions() const { return m_sessions; }

    // Ids carry the (simulated) time they were made at.
    QString nextOrderId(qint64 epochMs);
    QString nextCostId(qint64 epochMs);
    QString nextFlowId(qint64 epochMs);
    // Exchange codes: who used which. A per-user code is used once by each
    // user, any other code once in all.
    bool codeUsed(const QString& code, bool perUser, qint64 uid) const;
    void markCodeUsed(const QString& code, bool perUser, qint64 uid);
    // How often a code was used, by anybody.
    int codeUses(const QString& code) const;

private:
    QString uniqueInviteCode() const;
    static QString usedCodeKey(const QString& code, bool perUser, qint64 uid);
    QMap<qint64, UserRecord> m_users;
    SessionBook m_sessions;
    QJsonObject m_usedCodes;
    qint64 m_nextUid = 100001;
    qint64 m_nextSeq = 1;
};
