#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QString>

// The billing rules of a scene card: what a zone's pay rule costs and how many
// minutes the user's balance buys in each billing mode.
namespace SceneCharge {

// Billing modes as the scene entry's `use_type` holds them.
inline constexpr QLatin1String coinUseType{"0"};
inline constexpr QLatin1String timeCardUseType{"1"};

// Whole coins per minute: `pay_rule_value` (1 when missing) over
// `pay_rule_unit` (1 when missing), rounded down; a unit of 0 gives 1.
qint64 payPrice(const QJsonObject& zone);

// The minutes `coin` buys at `price`, rounded down, as text. A price below 1
// (a rule whose value is smaller than its unit) buys no countable minutes
// and shows "-".
QString coinMinutesText(qint64 coin, qint64 price);

// The mode a scene starts in: coins when the user has coins and no time card,
// otherwise the time card.
QString initialUseType(const QJsonObject& user);

// The billing popup's options: [{useType "0", desc coin minutes},
// {useType "1", desc time-card minutes}].
QJsonArray chargeList(const QString& coinMinutes, const QString& cardMinutes);

// The same minutes by mode: {"0": coin minutes, "1": time-card minutes}.
QJsonObject chargeListMap(const QString& coinMinutes, const QString& cardMinutes);

} // namespace SceneCharge
