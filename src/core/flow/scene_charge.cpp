/*
 * Works out a zone's whole-coin price per minute and the minutes a balance buys, and packs the
 * minutes of both modes for the billing texts. The price from `payPrice` goes into
 * `coinMinutesText`, whose text then goes into `chargeList` and `chargeListMap`.
 */
#include "core/flow/scene_charge.h"

#include "core/record/record_read.h"

namespace {

// Rounds towards minus infinity, as "rounded down" means for any sign.
qint64 floorDiv(qint64 a, qint64 b)
{
    // Integer division truncates towards zero, so -7 / 2 gives -3 and the correction below makes
    // it -4. `b` must not be 0; both callers rule that out first.
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace

namespace SceneCharge {

qint64 payPrice(const QJsonObject& zone)
{
    const qint64 value = readInt(zone, QStringLiteral("pay_rule_value"), 1);
    const qint64 unit = readInt(zone, QStringLiteral("pay_rule_unit"), 1);
    if (unit == 0)
        return 1;
    // A rule of 5 over 2 costs 2 coins; 1 over 2 gives 0, which `coinMinutesText` turns into "-".
    return floorDiv(value, unit);
}

QString coinMinutesText(qint64 coin, qint64 price)
{
    if (price < 1)
        return QStringLiteral("-");
    return QString::number(floorDiv(coin, price));
}

QString initialUseType(const QJsonObject& user)
{
    const bool hasCoins = readInt(user, QStringLiteral("coin"), 0) > 0;
    const bool hasCard = readInt(user, QStringLiteral("duration"), 0) != 0;
    // A user with neither coins nor a card also starts with the time card.
    return hasCoins && !hasCard ? coinUseType : timeCardUseType;
}

QJsonArray chargeList(const QString& coinMinutes, const QString& cardMinutes)
{
    return QJsonArray{
        QJsonObject{{QStringLiteral("useType"), coinUseType}, {QStringLiteral("desc"), coinMinutes}},
        QJsonObject{{QStringLiteral("useType"), timeCardUseType}, {QStringLiteral("desc"), cardMinutes}},
    };
}

QJsonObject chargeListMap(const QString& coinMinutes, const QString& cardMinutes)
{
    return QJsonObject{{coinUseType, coinMinutes}, {timeCardUseType, cardMinutes}};
}

} // namespace SceneCharge
