/*
 * Reads the granted prize out of the answer as three texts and builds the result dialog's
 * sentences from them. The texts are interpreted only when asked for: the type by isTime, the
 * period by periodText, which note uses in turn.
 */
#include "core/activity/sign_in_prize.h"

#include "core/activity/activity_prize.h"
#include "core/login/new_user_gift.h"
#include "core/record/record_read.h"

#include <QJsonArray>

std::optional<SignInPrize> SignInPrize::fromAnswer(const QJsonObject& body)
{
    const QJsonArray sales = body.value(QStringLiteral("sale_info")).toArray();
    // Only the first entry's shape is checked; an object with missing fields still counts as a
    // prize.
    if (sales.isEmpty() || !sales.first().isObject())
        return std::nullopt;
    const QJsonObject sale = sales.first().toObject();
    // Filled by position, so the order has to match the struct's fields.
    return SignInPrize{readText(sale, QStringLiteral("sale_type")), readText(sale, QStringLiteral("sale_value")),
                       readText(sale, QStringLiteral("sale_period"))};
}

bool SignInPrize::isTime() const
{
    return ActivityPrize::isTimeType(saleType);
}

QString SignInPrize::logLine() const
{
    return QStringLiteral("checkinprize fn saleType= ") + saleType + QStringLiteral(" saleValue= ") + saleValue
        + QStringLiteral(" salePeriod= ") + salePeriod;
}

QString SignInPrize::periodText() const
{
    bool whole = false;
    // An empty text or "1.5" is no whole number, which leaves the period empty and makes note drop
    // its validity part.
    const int hours = salePeriod.trimmed().toInt(&whole);
    // The same rule as the new-user gift's period.
    return whole ? NewUserGift::periodText(hours) : QString();
}

QString SignInPrize::title() const
{
    return QStringLiteral("成功领取") + saleValue + ActivityPrize::unit(isTime()) + QStringLiteral("体验时长!");
}

QString SignInPrize::note() const
{
    const QString go = QStringLiteral("立即前往体验");
    const QString period = periodText();
    if (!isTime() || period.isEmpty())
        return go;
    return QStringLiteral("仅限") + period + QStringLiteral("内有效,") + go;
}
