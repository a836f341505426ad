#pragma once

#include <QString>

struct UserRecord;

// A user's place in the daily check-in activity of `days` days, on the
// simulated calendar: one claim per calendar day; after the last day the
// next claim starts the cycle over.
class CheckinProgress {
public:
    static QString dayText(qint64 epochMs); // yyyy-MM-dd
    static bool checkedInToday(const UserRecord& u, qint64 nowEpochMs);
    // True when the cycle is finished and today's claim starts it over.
    static bool restarts(const UserRecord& u, int days, qint64 nowEpochMs);
    // The day to claim today, or the day claimed today (1-based).
    static int activityDay(const UserRecord& u, int days, qint64 nowEpochMs);
    // Records today's claim of `day`.
    static void claim(UserRecord& u, int day, int days, qint64 nowEpochMs);
    // Operator: `count` days claimed and the activity day `day`; day == count
    // means today is claimed, day == count + 1 that it is still open. The
    // claimed days get consecutive dates ending today or yesterday.
    // Returns an error text on a pair that cannot occur.
    static QString set(UserRecord& u, int count, int day, int days, qint64 nowEpochMs);
};
