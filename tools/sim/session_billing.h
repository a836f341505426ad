#pragma once

#include <QJsonObject>

struct UserRecord;

// Billing of a session in use, on the billing lane of the clock: coins pay
// `pay_rule_value` at the start of every `pay_rule_unit` minutes; a time
// card pays one minute per minute from the soonest-expiring valid card.
class SessionBilling {
public:
    // Charges every unit that has begun up to nowBillingMs; returns false
    // when the balance ran out (the session should end).
    static bool bill(UserRecord& u, const QJsonObject& zone, qint64 nowBillingMs, qint64 nowEpochMs);
};
