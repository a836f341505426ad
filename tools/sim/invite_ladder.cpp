/*
 * Reads an inviter's prizes out of the invite settings given at construction. prizeTextFor joins
 * the texts of whatever rewardsFor finds, and record wraps such a text, or another JSON value,
 * into one invite row.
 */
#include "invite_ladder.h"

#include "prize.h"
#include "sim_clock.h"

#include <QJsonArray>
#include <QStringList>
#include <QVariant>

InviteLadder::InviteLadder(const QJsonObject& invite)
    : m_invite(invite)
{
}

QList<QJsonObject> InviteLadder::rewardsFor(int n) const
{
    QList<QJsonObject> out;
    const QJsonObject each = m_invite.value(QStringLiteral("inviter_reward")).toObject();
    if (!each.isEmpty())
        out.append(each);
    for (const auto& v : m_invite.value(QStringLiteral("prize_list")).toArray()) {
        const QJsonObject tier = v.toObject();
        // Equal, not at least: a tier with prize_cond 3 pays at n = 3 and not again at 4. Going
        // through QVariant also accepts the condition written as a string.
        if (tier.value(QStringLiteral("prize_cond")).toVariant().toInt() == n)
            out.append(tier.value(QStringLiteral("sale_list")).toArray().first().toObject());
    }
    return out;
}

QString InviteLadder::prizeTextFor(int n) const
{
    QStringList parts;
    for (const QJsonObject& sale : rewardsFor(n))
        parts.append(Prize::text(sale));
    // A reward for each person and a tier due at the same n read as two texts joined by a plus
    // sign.
    return parts.isEmpty() ? QStringLiteral("无") : parts.join(QLatin1Char('+'));
}

QJsonObject InviteLadder::record(const QString& name, const QJsonValue& prize, qint64 registeredEpochMs,
                                 qint64 updatedEpochMs)
{
    return QJsonObject{{QStringLiteral("invitee_register_time"), SimClock::text(registeredEpochMs)},
                       {QStringLiteral("invitee_name"), name},
                       {QStringLiteral("invitee_prize"), prize},
                       {QStringLiteral("update_time"), SimClock::text(updatedEpochMs)}};
}
