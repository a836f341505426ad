/*
 * Tells play time from coins by the sale type, and gives the matching unit and picture.
 */
#include "core/activity/activity_prize.h"

#include "core/record/record_read.h"

namespace ActivityPrize {

bool isTimeType(const QString& saleType)
{
    // Compared as text after trimming: " 101 " matches, "101.0" does not.
    return saleType.trimmed() == QString::number(timeSaleType);
}

bool isTimeSale(const QJsonObject& sale)
{
    return isTimeType(readText(sale, QStringLiteral("sale_type")));
}

QString unit(bool time)
{
    return time ? QStringLiteral("分钟") : QStringLiteral("金币");
}

QString picture(bool time)
{
    return time ? QStringLiteral("images/shop/time_0.png") : QStringLiteral("images/shop/coin_p_0.png");
}

} // namespace ActivityPrize
