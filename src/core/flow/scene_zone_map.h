#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One probe the home page starts for a zone.
struct HomeProbeTarget {
    QString address;  // the zone's `rtt_ws_url`; empty when it has none
    QString id;       // the zone id as text
    QJsonObject zone; // with `zone_id_alias`, `operator` as text and the pending delay
};

// The home page's scene map: one entry per scene of bizscenelist, each with the
// zone the page chose for it, the user's state in that zone and the billing
// texts of its card. The page keeps, per scene, the zone with the shortest
// queue and, among equal queues, the lowest delay; in the scene of the zone
// the user holds, only that zone competes.
//
// Once the user holds or has applied in a zone, its scene keeps that zone:
// no probe result moves the card off it, and a record that holds a zone puts
// a card that lost it back on it.
//
// Two user records feed it, as on the page: the page's own copy (from its own
// user call or the main frame's rebuild; its `duration` fills the time-card
// option) and the record the main frame gave the page (used after a zone
// change).
class SceneZoneMap {
public:
    // A fresh map from bizscenelist's `list`; every scene gets the client's
    // initial keys for `user` (no zone, delay unmeasured, state free).
    void load(const QJsonArray& list, const QJsonObject& user);

    void setPageRecord(const QJsonObject& record) { m_pageRecord = record; }
    void setFrameRecord(const QJsonObject& record) { m_frameRecord = record; }

    // Scene types in server order (the cards' order).
    const QStringList& sceneList() const { return m_sceneList; }
    bool contains(const QString& sceneType) const { return m_entries.contains(sceneType); }
    QJsonObject entry(const QString& sceneType) const { return m_entries.value(sceneType); }
    bool isEmpty() const { return m_sceneList.isEmpty(); }

    // The zones to measure from zorelist's answer: first every zone with the
    // held zone's id (its scene becomes a held scene), then every zone of the
    // other scenes of the map. Each target's zone is made its scene's zone for
    // now, pending, in the order returned.
    QList<HomeProbeTarget> speedTestTargets(const QJsonObject& zorelistBody, qint64 heldZoneId);

    // A probe's result for `zone`: a shorter queue, or an equal queue with a
    // lower delay, takes the scene. True when the scene's zone changed.
    bool onProbeResult(QJsonObject zone, int delay);

    // Makes `zone` its scene's zone; false for a scene not in the map.
    bool initSceneZone(const QJsonObject& zone);

    // Brings every entry's state and billing texts up to date from `record`
    // (its state shows only where the entry's zone is the held zone). A
    // record holding a zone keeps that zone on its scene's card.
    void setSceneZoneMap(const QJsonObject& record);

    // The zone page's edited entry replaces its scene's entry, which then
    // keeps that zone.
    void setCurRegion(const QJsonObject& zoneRecord);
    // The card applied for its zone: the scene keeps it.
    void pinScene(const QString& sceneType);
    // The zone a scene keeps whatever probes say; 0 when none.
    qint64 pinnedZone(const QString& sceneType) const { return m_pinned.value(sceneType, 0); }

    // Closes every open billing popup but `sceneType`'s; true if any was open.
    bool closeFeePop(const QString& sceneType);
    void toggleFee(const QString& sceneType);
    // An option of the billing popup was chosen: the mode changes, the popup closes.
    void chooseUseType(const QString& sceneType, const QString& useType);

private:
    // The zone's fields into its scene's entry; false for an unknown scene.
    bool copyIntoScene(const QJsonObject& zone);
    // Puts the held zone back on every scene that offers it, and pins it there.
    void keepHeldZone(const QJsonObject& record);

    QStringList m_sceneList;
    QHash<QString, QJsonObject> m_entries;
    // Every zone offered to the probes, by scene, with its latest delay.
    QHash<QString, QList<QJsonObject>> m_zonesByScene;
    QHash<QString, qint64> m_pinned;
    QJsonObject m_pageRecord;
    QJsonObject m_frameRecord;
};
