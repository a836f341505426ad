#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// What an inviter earns: the reward for every invited person
// (`inviter_reward`) and the tier prizes of `prize_list`, each earned when
// the count of invited people reaches its `prize_cond`.
class InviteLadder {
public:
    explicit InviteLadder(const QJsonObject& invite);

    // The prizes the inviter gets when the n-th person (1-based) joins.
    QList<QJsonObject> rewardsFor(int n) const;
    // The invite record's text for that person: what the inviter got.
    QString prizeTextFor(int n) const;
    // One invite record: who registered when, and what the inviter got.
    static QJsonObject record(const QString& name, const QJsonValue& prize, qint64 registeredEpochMs,
                              qint64 updatedEpochMs);

private:
    QJsonObject m_invite;
};
