/*
 * Builds display texts for durations and for the days left until a date; formatDate relies on
 * parseDateTime to accept several spellings.
 */
#include "core/helpers/time_text.h"

#include <cmath>

namespace {

constexpr double msPerDay = 86'400'000.0;

// Tries each format only after the previous one failed. A bare date becomes midnight of that day,
// and the result stays invalid if nothing fits.
QDateTime parseDateTime(const QString& text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!parsed.isValid())
        parsed = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    return parsed;
}

} // namespace

QString formatSeconds2(qint64 minutes)
{
    if (minutes == 0)
        return QStringLiteral("0分钟");
    return QString::number(minutes) + QStringLiteral("分钟");
}

std::optional<QString> formatDate(const QString& dateTime, const QDateTime& now)
{
    if (dateTime.isEmpty())
        return QStringLiteral("0");
    const QDateTime target = parseDateTime(dateTime.trimmed());
    if (!target.isValid())
        return std::nullopt;
    // Rounds up, so 25 hours ahead gives "2" and one hour ahead "1"; an hour past gives zero or
    // less.
    const double days = std::ceil(double(now.msecsTo(target)) / msPerDay);
    if (days <= 0)
        return QStringLiteral("0");
    return QString::number(qint64(days));
}
