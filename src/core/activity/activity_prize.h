#pragma once

#include <QJsonObject>
#include <QString>

// What kind of prize an activity gives, read from a sale's `sale_type`:
// 101 is play time in minutes, anything else is coins. The check-in, its
// result dialog and the new-user gift name the kind the same way.
namespace ActivityPrize {

inline constexpr int timeSaleType = 101;

// The type as text ("101").
bool isTimeType(const QString& saleType);
// The `sale_type` of a sale map, sent as a number or as text.
bool isTimeSale(const QJsonObject& sale);
// "分钟" for play time, "金币" for coins.
QString unit(bool time);
// The prize picture: a time card or a coin.
QString picture(bool time);

} // namespace ActivityPrize
