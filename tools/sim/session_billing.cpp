/*
 * Charges a user in coins or card minutes for each unit that has begun, moving billedUntilMs on as
 * it goes, so one late call catches up on several units.
 */
#include "session_billing.h"

#include "user_record.h"

bool SessionBilling::bill(UserRecord& u, const QJsonObject& zone, qint64 nowBillingMs, qint64 nowEpochMs)
{
    const qint64 unitMs = qMax<qint64>(1, zone.value(QStringLiteral("pay_rule_unit")).toInteger(1)) * 60000;
    const qint64 price = zone.value(QStringLiteral("pay_rule_value")).toInteger();
    // A unit starting exactly now is due: with 15-minute units, billed until 0 and now 900000, two
    // are charged.
    while (nowBillingMs >= u.billedUntilMs) {
        if (u.useType == 0) {
            // Units are paid when they begin; a short last payment ends the session.
            if (price > 0 && u.coin <= 0)
                return false;
            // With 30 coins and a price of 50, the 30 are taken and the session ends.
            const qint64 take = qMin(u.coin, price);
            u.coin -= take;
            u.sessionCost += take;
            u.billedUntilMs += unitMs;
            if (take < price)
                return false;
        } else {
            const qint64 took = u.takeMinutes(1, nowEpochMs);
            u.sessionCost += took;
            if (took == 0)
                return false;
            u.billedUntilMs += 60000;
        }
    }
    return true;
}
