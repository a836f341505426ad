#pragma once

#include "session_book.h"
#include "user_record.h"

#include <QJsonObject>
#include <QMap>

class Scenario;

// The service's durable data: accounts, login tokens, used exchange codes and
// id counters. Everything here goes into the --state file.
class SimState {
public:
    void seed(const Scenario &scenario, qint64 nowEpochMs);
    bool fromJson(const QJsonObject &o);
    QJsonObject toJson() const;

    UserRecord *user(qint64 uid);
    const UserRecord *user(qint64 uid) const;
    UserRecord *userByPhone(const QString &phone);
    UserRecord *userByInviteCode(const QString &code);
    UserRecord &createUser(const QString &phone, qint64 nowEpochMs);
    QMap<qint64, UserRecord> &users() { return m_users; }
    const QMap<qint64, UserRecord> &users() const { return m_users; }

    SessionBook &sessions() { return m_sessions; }
    const SessionBook &sessions() const { return m_sessions; }

    QString nextOrderId();
    QString nextCostId();
    QString nextFlowId();
    // Exchange codes: who used which.
    qint64 codeUsedBy(const QString &code) const;
    void markCodeUsed(const QString &code, qint64 uid);

private:
    QString uniqueInviteCode() const;
    QMap<qint64, UserRecord> m_users;
    SessionBook m_sessions;
    QJsonObject m_usedCodes;
    qint64 m_nextUid = 100001;
    qint64 m_nextSeq = 1;
};
