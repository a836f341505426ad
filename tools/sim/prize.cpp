/*
 * Words a prize as text and books it on the user record, as a card for minutes and as a plain
 * addition for coins; saving the changed record is left to the caller.
 */
#include "prize.h"

#include "user_record.h"

#include <QVariant>

QString Prize::text(const QJsonObject& sale)
{
    const qint64 value = sale.value(QStringLiteral("sale_value")).toInteger();
    return sale.value(QStringLiteral("sale_type")).toInt() == kMinutes ? QStringLiteral("%1分钟").arg(value)
                                                                       : QStringLiteral("%1金币").arg(value);
}

QString Prize::credit(UserRecord& user, const QJsonObject& sale, const QString& cardName, qint64 nowEpochMs)
{
    const qint64 value = sale.value(QStringLiteral("sale_value")).toInteger();
    if (sale.value(QStringLiteral("sale_type")).toInt() == kMinutes) {
        // The period may be a text or a number, and going through a variant reads both. An absent,
        // unreadable or zero period gives a card of 24 hours.
        const qint64 hours = sale.value(QStringLiteral("sale_period")).toVariant().toLongLong();
        user.addCard(cardName, value, hours > 0 ? hours : 24, nowEpochMs);
    } else {
        user.coin += value;
    }
    return text(sale);
}
