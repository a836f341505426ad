/*
 * Turns a count of seconds into hours and minutes and formats each part; fromRecord goes through
 * fromSeconds, so both share its clamp at zero.
 */
#include "core/flow/use_time.h"

#include "core/record/record_read.h"

namespace {

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

UseTime UseTime::fromRecord(const QJsonObject& user)
{
    return fromSeconds(readInt(user, QStringLiteral("use_time"), 0));
}

UseTime UseTime::fromSeconds(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Leftover seconds are dropped: 7384 gives 2 hours and 184 / 60 = 3 minutes.
    return {seconds / 3600, (seconds % 3600) / 60};
}

QString UseTime::hoursText() const
{
    return twoDigits(hours);
}

QString UseTime::minutesText() const
{
    return twoDigits(minutes);
}
