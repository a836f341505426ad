/*
 * Turns a check-in answer into the days, texts and button picture of the check-in page. fromAnswer
 * takes the answer only if getSignDesc finds a prize to announce and the activity day lies inside
 * the list; otherwise it returns a default SignInList. The per-card questions then compare a
 * zero-based card index with the one-based day and count.
 */
#include "core/activity/sign_in_list.h"

#include "core/activity/activity_prize.h"
#include "core/record/record_read.h"

#include <QJsonArray>

namespace {

const QString listKey = QStringLiteral("checkin_list");
const QString countKey = QStringLiteral("checkin_count");
// Looked up letter for letter in the answer, so the spelling has to stay in step with it.
const QString dayKey = QStringLiteral("actvity_day_count");

// The first prize of a day entry; empty when the entry has none.
QJsonObject firstPrize(const QJsonObject& entry)
{
    // Each step tolerates a missing or mistyped value, so the result is an empty object rather
    // than a failure.
    return entry.value(QStringLiteral("sale_info")).toArray().first().toObject();
}

SignInDay dayOf(const QJsonObject& entry)
{
    const QJsonObject prize = firstPrize(entry);
    SignInDay day;
    day.time = ActivityPrize::isTimeSale(prize);
    day.value = readText(prize, QStringLiteral("sale_value"));
    day.dayNumber = readText(entry, QStringLiteral("prize_sec_id"));
    day.dated = !readText(entry, QStringLiteral("date")).isEmpty();
    // Kept as the raw JSON value, so a number stays a number and a text stays a text.
    day.prizeId = entry.value(QStringLiteral("prize_id"));
    return day;
}

} // namespace

QString SignInDay::prizeText() const
{
    return QStringLiteral("+") + value + QStringLiteral(" ") + (time ? ActivityPrize::unit(true) : QString());
}

QString SignInDay::prizeLabel() const
{
    return time ? QStringLiteral("体验时长") : ActivityPrize::unit(false);
}

QString SignInDay::dayText() const
{
    return QStringLiteral("第") + dayNumber + QStringLiteral("天");
}

std::optional<QString> SignInList::getSignDesc(const QJsonObject& body)
{
    const QJsonArray list = body.value(listKey).toArray();
    const qint64 count = readInt(body, countKey, 0);
    const bool signedToday = readText(body, countKey, QStringLiteral("0"))
        == readText(body, dayKey, QStringLiteral("0"));
    // Checked in today: tomorrow's prize, which after the last day is the
    // first day's again.
    qint64 index = count;
    // The count of days checked in is also the index of the next entry: after 2 days, index 2 is
    // the third day. On a 7-day list with count 7 and today checked in, it wraps to 0.
    if (signedToday && count == list.size())
        index = 0;
    // A full count without today's check-in does not wrap, so it is out of range and ends here.
    if (index < 0 || index >= list.size() || !list.at(index).isObject())
        return std::nullopt;
    const QJsonObject prize = firstPrize(list.at(index).toObject());
    if (prize.isEmpty())
        return std::nullopt;
    const QString unit = ActivityPrize::isTimeSale(prize) ? QStringLiteral("分钟体验时长") : QStringLiteral("金币");
    return (signedToday ? QStringLiteral(",明日签到领") : QStringLiteral(",今日签到领"))
        + readText(prize, QStringLiteral("sale_value")) + unit;
}

SignInList SignInList::fromAnswer(const QJsonObject& body)
{
    const QJsonArray list = body.value(listKey).toArray();
    const qint64 day = readInt(body, dayKey, 0);
    // Worked out before the checks, because an answer without a prize to announce is refused as a
    // whole.
    const std::optional<QString> description = getSignDesc(body);
    // Taken whole or not at all.
    if (list.isEmpty() || !description || day < 1 || day > list.size())
        return {};
    SignInList state;
    state.m_count = readText(body, countKey, QStringLiteral("0"));
    state.m_activityDay = readText(body, dayKey, QStringLiteral("0"));
    state.m_description = *description;
    // The check above keeps day between 1 and the list's size, so day - 1 is a valid index.
    state.m_todayEntry = list.at(day - 1).toObject();
    for (const QJsonValue& entry : list)
        state.m_days.append(dayOf(entry.toObject()));
    return state;
}

bool SignInList::isCurrent(int index) const
{
    // In the empty state the day is "0", which no card index from 0 upwards can match.
    return index + 1 == m_activityDay.toLongLong();
}

bool SignInList::isStamped(int index) const
{
    if (index < 0 || index >= m_days.size() || !m_days.at(index).dated)
        return false;
    // With day and count both 3, the card at index 2 stays unstamped, while dated cards at 0 and 1
    // are stamped.
    return !(isSignEd() && index + 1 == m_count.toLongLong());
}

QString SignInList::buttonPicture() const
{
    return isSignEd() ? QStringLiteral("images/active/signed_btn.png") : QStringLiteral("images/active/signbtn.png");
}
