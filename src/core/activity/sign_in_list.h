#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One day of the check-in activity as its card shows it.
struct SignInDay {
    // Play time (sale_type 101) or coins.
    bool time = false;
    QString value;
    // `prize_sec_id`, the number under the card.
    QString dayNumber;
    // The day has a `date`: it was checked in.
    bool dated = false;
    QJsonValue prizeId;

    // "+60 分钟" for play time, "+20 " for coins.
    QString prizeText() const;
    // "体验时长" or "金币".
    QString prizeLabel() const;
    // "第3天".
    QString dayText() const;
};

// The check-in page's state made from a `getcheckinlist` answer: the days,
// the count of days checked in and the activity's current day (both kept as
// texts, compared as texts), the prize sentence after the count, and today's
// entry that a check-in claims. An answer that does not fit together (no
// days, a day outside the list) gives the empty state: no cards, count and
// day "0".
class SignInList {
public:
    SignInList() = default;
    static SignInList fromAnswer(const QJsonObject& body);

    // ",今日签到领60分钟体验时长" or ",明日签到领20金币"; empty when the
    // answer names no such entry.
    static std::optional<QString> getSignDesc(const QJsonObject& body);

    const QList<SignInDay>& days() const { return m_days; }
    const QString& count() const { return m_count; }
    const QString& activityDay() const { return m_activityDay; }
    const QString& description() const { return m_description; }
    // Entry (activity day - 1); an empty map when that entry is null.
    const QJsonObject& todayEntry() const { return m_todayEntry; }

    // Checked in today: the count equals the activity day.
    bool isSignEd() const { return m_count == m_activityDay; }
    // The card of the activity's current day (framed in red).
    bool isCurrent(int index) const;
    // The card carries the stamp: its day has a date, except today's card
    // once today is checked in.
    bool isStamped(int index) const;
    // The check-in button's picture for today's state.
    QString buttonPicture() const;

private:
    QList<SignInDay> m_days;
    QString m_count = QStringLiteral("0");
    QString m_activityDay = QStringLiteral("0");
    QString m_description;
    QJsonObject m_todayEntry;
};
