/*
 * Splits the stored gift text at its dashes and words the period for display.
 */
#include "ui/home/new_user_gift.h"

#include <QStringList>

std::optional<NewUserGift> NewUserGift::fromStoredText(const QString& stored)
{
    if (stored.isEmpty())
        return std::nullopt;
    const QStringList parts = stored.split(QLatin1Char('-'));
    // Further parts are ignored, so "a-b-48-x" reads like "a-b-48".
    if (parts.size() < 3)
        return std::nullopt;
    bool ok = false;
    const int hours = parts.at(2).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return NewUserGift{parts.at(0), parts.at(1), periodText(hours)};
}

QString NewUserGift::periodText(int hours)
{
    if (hours <= 72)
        return QString::number(hours) + QStringLiteral("小时");
    // Adding 23 rounds up: 73 hours give 96 / 24 = 4 days, and 97 give 5.
    return QString::number((hours + 23) / 24) + QStringLiteral("天");
}
