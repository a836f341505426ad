#pragma once

#include <QJsonObject>

// The zone page's two recommendations, updated as probe results arrive in any
// order: the zone with the lowest delay, and the zone with the shortest queue
// (the lower delay among equal queues). Each recommended record carries the
// delay it won with under `speed`.
class ZoneRecommendations {
public:
    ZoneRecommendations();

    // A new round: both recommendations start over.
    void repeatInit();

    // One probe result for a zone record; a negative delay is ignored. A zone
    // without probe address (pending delay) may lead until a measured zone
    // arrives; a failed probe never takes the lowest delay.
    void getRecService(int delay, QJsonObject record);

    const QJsonObject& lowestDelay() const { return m_lowestDelay; }
    const QJsonObject& shortestQueue() const { return m_shortestQueue; }

    // No result has counted yet: the page shows "推荐区服计算中...".
    bool isComputing() const;

private:
    QJsonObject m_lowestDelay;
    QJsonObject m_shortestQueue;
};
