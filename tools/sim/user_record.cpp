/*
 * Keeps the time cards of an account and turns the record into JSON and back. There are two JSON
 * forms: publicRecord() is what a client sees, while toJson() and fromJson() are the pair for
 * keeping an account. Cards are JSON objects inside an array, so a change means copying one out,
 * altering it and putting it back. The time is passed in by the caller, and cardValid() is the one
 * test that decides which cards count, for the total as well as for spending.
 */
#include "user_record.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>

namespace {

QString key(const char* k)
{
    return QString::fromLatin1(k);
}

} // namespace

// Both limits are strict: a card that expires exactly now is no longer valid, nor is one with 0
// minutes left. A missing field reads as 0 and so makes the card invalid.
bool UserRecord::cardValid(const QJsonObject& c, qint64 nowEpochMs)
{
    return c.value(key("expires_ms")).toInteger() > nowEpochMs && c.value(key("left_duration")).toInteger() > 0;
}

qint64 UserRecord::durationMinutes(qint64 nowEpochMs) const
{
    qint64 total = 0;
    for (const auto& v : cards) {
        const QJsonObject c = v.toObject();
        if (cardValid(c, nowEpochMs))
            total += c.value(key("left_duration")).toInteger();
    }
    return total;
}

// With 30 minutes on the card expiring first and 50 on the next, taking 45 empties the first,
// leaves 35 on the second and returns 45. Asking for 100 returns only 80, so the caller must
// compare the result with what it asked for.
qint64 UserRecord::takeMinutes(qint64 minutes, qint64 nowEpochMs)
{
    // Positions are sorted instead of the cards themselves, so the stored order of the cards does
    // not change.
    QList<qsizetype> order;
    for (qsizetype i = 0; i < cards.size(); ++i)
        if (cardValid(cards.at(i).toObject(), nowEpochMs))
            order.append(i);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return cards.at(a).toObject().value(key("expires_ms")).toInteger()
            < cards.at(b).toObject().value(key("expires_ms")).toInteger();
    });
    qint64 taken = 0;
    for (const qsizetype i : order) {
        // Also ends the loop at once for a request of zero or fewer minutes.
        if (taken >= minutes)
            break;
        QJsonObject c = cards.at(i).toObject();
        const qint64 left = c.value(key("left_duration")).toInteger();
        const qint64 take = std::min(left, minutes - taken);
        // An emptied card stays in the array with 0 minutes, and cardValid() skips it from then
        // on.
        c.insert(key("left_duration"), left - take);
        cards[i] = c;
        taken += take;
    }
    return taken;
}

void UserRecord::addCard(const QString& cardName, qint64 minutes, qint64 validHours, qint64 nowEpochMs)
{
    // The hours are 64-bit, which the product needs: 720 hours are 2,592,000,000 ms, more than a
    // 32-bit int holds.
    addCardFor(cardName, minutes, validHours * 3600 * 1000, nowEpochMs);
}

QString UserRecord::addCardFor(const QString& cardName, qint64 minutes, qint64 validMs, qint64 nowEpochMs)
{
    // Number and text are both made from this one value. The checks use expires_ms; card_period is
    // the same moment in local time, for display.
    const QDateTime expires = QDateTime::fromMSecsSinceEpoch(nowEpochMs + validMs);
    // A fresh id for each card lets removeCard() find it even when names and minutes are alike.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    cards.append(QJsonObject{
        {key("id"), id},
        {key("name"), cardName},
        {key("left_duration"), minutes},
        {key("expires_ms"), expires.toMSecsSinceEpoch()},
        {key("card_period"), expires.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    });
    return id;
}

bool UserRecord::removeCard(const QString& id)
{
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (cards.at(i).toObject().value(key("id")).toString() == id) {
            // Removing shifts the later positions, so the loop must not go on after this.
            cards.removeAt(i);
            return true;
        }
    }
    return false;
}

// Queue number and use time come from the caller because the record alone does not give them. The
// -1 of durationMinusOne is only reported here; the cards and durationMinutes() are unaffected.
QJsonObject UserRecord::publicRecord(qint64 nowEpochMs, qint64 queueNo, qint64 useTimeSeconds) const
{
    QJsonObject r{
        {key("uid"), uid},
        {key("phone"), phone},
        {key("name"), name},
        {key("headerurl"), headerurl},
        {key("coin"), coin},
        {key("duration"), durationMinusOne ? -1 : durationMinutes(nowEpochMs)},
        {key("res_state"), resState},
        {key("zone_id"), zoneId},
        {key("zone_name"), zoneName},
        {key("queue_no"), queueNo},
        {key("use_time"), useTimeSeconds},
        {key("is_real_name"), realName ? 1 : 0},
        {key("wx_openid"), wxOpenid},
    };
    // Runs last, on the finished object, so a field is really absent and not null. A name that is
    // not in the record has no effect.
    for (const QString& field : absentFields)
        r.remove(field);
    return r;
}

// The resource and session fields are left out, so a restored user starts with their defaults. A
// new field that must be kept has to be added here and in fromJson() under the same key.
QJsonObject UserRecord::toJson() const
{
    return QJsonObject{
        {key("uid"), uid},
        {key("phone"), phone},
        {key("name"), name},
        {key("headerurl"), headerurl},
        {key("wx_openid"), wxOpenid},
        {key("coin"), coin},
        {key("cards"), cards},
        {key("real_name"), realName},
        {key("real_name_masked"), realNameMasked},
        {key("register_time"), registerTime},
        {key("gift_given"), giftGiven},
        {key("absent_fields"), QJsonArray::fromStringList(absentFields)},
        {key("duration_minus_one"), durationMinusOne},
        {key("invite_code"), inviteCode},
        {key("invited_by"), invitedBy},
        {key("last_checkin_day"), lastCheckinDay},
        {key("checkin_count"), checkinCount},
        {key("checkin_dates"), checkinDates},
        {key("orders"), orders},
        {key("costs"), costs},
        {key("invitees"), invitees},
    };
}

// A missing key gives 0, false or an empty text or list, so a record saved without some of these
// fields still loads.
UserRecord UserRecord::fromJson(const QJsonObject& o)
{
    UserRecord u;
    u.uid = o.value(key("uid")).toInteger();
    u.phone = o.value(key("phone")).toString();
    u.name = o.value(key("name")).toString();
    u.headerurl = o.value(key("headerurl")).toString();
    u.wxOpenid = o.value(key("wx_openid")).toString();
    u.coin = o.value(key("coin")).toInteger();
    u.cards = o.value(key("cards")).toArray();
    u.realName = o.value(key("real_name")).toBool();
    u.realNameMasked = o.value(key("real_name_masked")).toString();
    u.registerTime = o.value(key("register_time")).toString();
    u.giftGiven = o.value(key("gift_given")).toBool();
    for (const auto& v : o.value(key("absent_fields")).toArray())
        u.absentFields.append(v.toString());
    u.durationMinusOne = o.value(key("duration_minus_one")).toBool();
    u.inviteCode = o.value(key("invite_code")).toString();
    u.invitedBy = o.value(key("invited_by")).toInteger();
    u.lastCheckinDay = o.value(key("last_checkin_day")).toString();
    u.checkinCount = o.value(key("checkin_count")).toInt();
    u.checkinDates = o.value(key("checkin_dates")).toArray();
    u.orders = o.value(key("orders")).toArray();
    u.costs = o.value(key("costs")).toArray();
    u.invitees = o.value(key("invitees")).toArray();
    return u;
}
