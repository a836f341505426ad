#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// One account of the service with its balances, resource and histories.
// Time cards carry their own expiry; `duration` is what the valid ones hold.
struct UserRecord {
    qint64 uid = 0;
    QString phone;
    QString name;
    QString headerurl;
    QString wxOpenid;
    qint64 coin = 0;
    QJsonArray cards;            // {id, name, left_duration, expires_ms, card_period}
    bool realName = false;
    QString realNameMasked;      // e.g. "张*", ID numbers are never kept
    QString registerTime;
    bool giftGiven = false;

    // resource
    int resState = 0;
    qint64 zoneId = 0;
    QString zoneName;
    int useType = 0;             // 0 coins, 1 time card
    QString sceneType;
    QString flowId;
    qint64 stateSinceSimMs = 0;  // when the current state began (simulated clock)
    qint64 billedUntilSimMs = 0; // coins: paid up to here; cards: billed up to here
    qint64 sessionCost = 0;      // coins or minutes charged in this session
    QString applyTime;           // wall-clock text of the session start
    qint64 useStartSimMs = 0;

    // activities
    QString inviteCode;
    qint64 invitedBy = 0;
    QString lastCheckinDay;      // yyyy-MM-dd
    int checkinCount = 0;
    QJsonArray checkinDates;     // one date text per claimed day

    // histories, newest first
    QJsonArray orders;
    QJsonArray costs;
    QJsonArray invitees;

    qint64 durationMinutes(qint64 nowEpochMs) const;
    // Takes minutes from the valid cards, soonest-expiring first; returns what was taken.
    qint64 takeMinutes(qint64 minutes, qint64 nowEpochMs);
    void addCard(const QString &name, qint64 minutes, qint64 validHours, qint64 nowEpochMs);

    QJsonObject publicRecord(qint64 nowEpochMs, int queueNo, qint64 useTimeSeconds) const;
    QJsonObject toJson() const;
    static UserRecord fromJson(const QJsonObject &o);
};
