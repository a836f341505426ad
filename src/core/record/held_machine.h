#pragma once

#include <QJsonObject>

// What the client must not forget about a user's machine while the user-info
// call answers with an error instead of the record: the close, logout and
// end-of-service decisions read these keys, and losing them would let a held,
// billed machine go unreleased or a used-up balance go unnoticed.
namespace HeldMachine {

// A user-info answer is the record when it names the user; anything else
// (an error map of the service) is not.
bool isUserRecord(const QJsonObject& answer);

// The error answer as it is kept and shown, carrying the user id, resource
// state, zone and balances last known from `lastKnown` (those it has).
QJsonObject keptThrough(QJsonObject errorAnswer, const QJsonObject& lastKnown);

} // namespace HeldMachine
