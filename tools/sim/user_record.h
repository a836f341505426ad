#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// One account of the service with its balances, resource and histories.
// Time cards carry their own expiry (on the simulated calendar); `duration`
// is what the valid ones hold.
struct UserRecord {
    qint64 uid = 0;
    QString phone;
    QString name;
    QString headerurl;
    QString wxOpenid;
    qint64 coin = 0;
    QJsonArray cards; // {id, name, left_duration, expires_ms, card_period}
    bool realName = false;
    QString realNameMasked; // e.g. "张*", ID numbers are never kept
    QString registerTime;
    bool giftGiven = false;
    // Record fields the answer leaves out (operator switch: "name", "phone", ...).
    QStringList absentFields;
    bool durationMinusOne = false; // operator switch: the record says duration -1

    // resource (not kept across restarts)
    int resState = 0;
    qint64 zoneId = 0;
    QString zoneName;
    int useType = 0; // 0 coins, 1 time card
    QString sceneType;
    QString flowId;
    int heldState = 0;        // operator hold: the state the user is kept in, 0 for none
    qint64 stateSinceMs = 0;  // preparation lane: when the current state began
    qint64 billedUntilMs = 0; // billing lane: coins paid up to here; cards billed up to here
    qint64 sessionCost = 0;   // coins or minutes charged in this session
    qint64 applyEpochMs = 0;  // calendar: when the session was applied for
    qint64 useStartMs = 0;    // billing lane

    // activities
    QString inviteCode;
    qint64 invitedBy = 0;
    QString lastCheckinDay; // yyyy-MM-dd on the simulated calendar
    int checkinCount = 0;
    QJsonArray checkinDates; // one date text per claimed day

    // histories, newest first
    QJsonArray orders;
    QJsonArray costs;
    QJsonArray invitees;

    qint64 durationMinutes(qint64 nowEpochMs) const;
    // Takes minutes from the valid cards, soonest-expiring first; returns what was taken.
    qint64 takeMinutes(qint64 minutes, qint64 nowEpochMs);
    void addCard(const QString& name, qint64 minutes, qint64 validHours, qint64 nowEpochMs);
    // validMs may be negative: the card is then already expired. Returns the card's id.
    QString addCardFor(const QString& name, qint64 minutes, qint64 validMs, qint64 nowEpochMs);
    bool removeCard(const QString& id);
    static bool cardValid(const QJsonObject& card, qint64 nowEpochMs);

    QJsonObject publicRecord(qint64 nowEpochMs, qint64 queueNo, qint64 useTimeSeconds) const;
    QJsonObject toJson() const;
    static UserRecord fromJson(const QJsonObject& o);
};
