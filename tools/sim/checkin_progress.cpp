/*
 * Works out a user's check-in state from the claimed count, the per-day date list and the date
 * text of the last claim. Dates are taken in local time, so a new day opens at local midnight and
 * not 24 hours after the last claim. The day that activityDay returns is the one to hand to claim,
 * which does not check it.
 */
#include "checkin_progress.h"

#include "user_record.h"

#include <QDateTime>

namespace {

QDate dateOf(qint64 epochMs)
{
    return QDateTime::fromMSecsSinceEpoch(epochMs).date();
}

} // namespace

QString CheckinProgress::dayText(qint64 epochMs)
{
    return dateOf(epochMs).toString(Qt::ISODate);
}

bool CheckinProgress::checkedInToday(const UserRecord& u, qint64 nowEpochMs)
{
    return u.lastCheckinDay == dayText(nowEpochMs);
}

bool CheckinProgress::restarts(const UserRecord& u, int days, qint64 nowEpochMs)
{
    return !checkedInToday(u, nowEpochMs) && u.checkinCount >= days;
}

int CheckinProgress::activityDay(const UserRecord& u, int days, qint64 nowEpochMs)
{
    if (checkedInToday(u, nowEpochMs))
        return u.checkinCount;
    // With days = 7, a count of 3 gives day 4 and a count of 7 gives day 1.
    return u.checkinCount >= days ? 1 : u.checkinCount + 1;
}

void CheckinProgress::claim(UserRecord& u, int day, int days, qint64 nowEpochMs)
{
    if (day == 1) {
        u.checkinCount = 0;
        u.checkinDates = {};
    }
    // Pads the list so that index day - 1 exists; day must lie in 1 to days.
    while (u.checkinDates.size() < days)
        u.checkinDates.append(QString());
    u.checkinDates[day - 1] = dayText(nowEpochMs);
    u.checkinCount = day;
    u.lastCheckinDay = dayText(nowEpochMs);
}

QString CheckinProgress::set(UserRecord& u, int count, int day, int days, qint64 nowEpochMs)
{
    if (count < 0 || count > days)
        return QStringLiteral("count must be 0 to %1").arg(days);
    const bool today = day == count && count > 0;
    if (!today && day != count + 1)
        return QStringLiteral("day must be count (claimed today) or count + 1 (still open), at most %1").arg(days);
    if (day > days)
        return QStringLiteral("day must be at most %1").arg(days);
    // With count 3 and today still open, the dates are three, two and one days ago.
    const QDate last = dateOf(nowEpochMs).addDays(today ? 0 : -1);
    u.checkinCount = count;
    u.checkinDates = {};
    for (int i = 0; i < days; ++i)
        u.checkinDates.append(i < count ? last.addDays(i - count + 1).toString(Qt::ISODate) : QString());
    u.lastCheckinDay = count > 0 ? last.toString(Qt::ISODate) : QString();
    return {};
}
