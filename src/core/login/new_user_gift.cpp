/*
 * Carries the first gift of a login answer to a later popup as one dash-joined text.
 * storeNewUserGift checks the list and saves the text that newUserGiftMarker builds, or logs its
 * error. fromStoredText splits that text again, so the order of the fields and the dash must stay
 * the same on both sides.
 */
#include "core/login/new_user_gift.h"

#include "core/log/log.h"
#include "core/record/record_read.h"
#include "core/state/preference_store.h"

#include <QJsonDocument>
#include <QStringList>

namespace {

const QString errPrefix = QStringLiteral("new user activity err ");

} // namespace

NewUserGiftMarker newUserGiftMarker(const QJsonArray& prizeList)
{
    if (prizeList.isEmpty())
        return {QString(), QStringLiteral("prize_list is empty")};
    if (!prizeList.first().isObject())
        return {QString(), QStringLiteral("first prize is not a map")};
    const QJsonValue sales = prizeList.first().toObject().value(QStringLiteral("sale_list"));
    if (!sales.isArray() || sales.toArray().isEmpty())
        return {QString(), QStringLiteral("first prize has no sale_list items")};
    if (!sales.toArray().first().isObject())
        return {QString(), QStringLiteral("first sale is not a map")};
    const QJsonObject sale = sales.toArray().first().toObject();
    // A missing type or value reads as an empty string but its dash stays, so the period is still
    // the third part. Type 2 and value 5 without a period give "2-5-24".
    const QString text = readText(sale, QStringLiteral("sale_type")) + QLatin1Char('-')
        + readText(sale, QStringLiteral("sale_value")) + QLatin1Char('-')
        + readText(sale, QStringLiteral("sale_period"), QLatin1String(defaultGiftPeriod));
    return {text, QString()};
}

void storeNewUserGift(const QJsonObject& loginBody, const QString& logPrefix)
{
    const QJsonValue list = loginBody.value(QStringLiteral("prize_list"));
    // An absent, null or empty list is an ordinary answer and ends quietly; a value of another
    // type is logged as an error.
    if (list.isUndefined() || list.isNull())
        return;
    if (!list.isArray()) {
        Log::error(errPrefix + QStringLiteral("prize_list is not a list"));
        return;
    }
    const QJsonArray prizes = list.toArray();
    if (prizes.isEmpty())
        return;
    Log::info(logPrefix + QString::fromUtf8(QJsonDocument(prizes).toJson(QJsonDocument::Compact)));
    const NewUserGiftMarker marker = newUserGiftMarker(prizes);
    if (!marker.error.isEmpty()) {
        Log::error(errPrefix + marker.error);
        return;
    }
    saveDataFromCache(newUserGiftKey, marker.text);
}

std::optional<NewUserGift> NewUserGift::fromStoredText(const QString& stored)
{
    if (stored.isEmpty())
        return std::nullopt;
    // Parts after the third are ignored. A period that is not a whole number, such as "1.5", gives
    // no gift.
    const QStringList parts = stored.split(QLatin1Char('-'));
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
    // Adding 23 before the division rounds up: 73 hours give 96 / 24 = 4 days.
    return QString::number((hours + 23) / 24) + QStringLiteral("天");
}
