#pragma once

#include "core/flow/region_zones.h"
#include "core/flow/zone_recommendations.h"
#include "net/probe/latency_probe.h"
#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

class RegionProbeRound;

// The zone page's state and duties that are not drawing (`RegionSelState`):
// the user record, the billing mode, the carrier tab, the zone records per
// carrier, their delays, the two recommendations and the selected record;
// loading the scene's zones, the measurement rounds and the application.
class RegionModel : public QObject {
    Q_OBJECT
public:
    // `sceneEntry` is the home page's entry the page was opened for; `user`
    // the main frame's record.
    RegionModel(QJsonObject sceneEntry, QJsonObject user, QObject* parent,
                int probeTimeoutMs = LatencyProbe::timeoutMs);

    // The page's own user record and the scene's zones, both started without
    // waiting.
    void start();

    // The main frame's newer record.
    void setUserRecord(const QJsonObject& user);
    void setUseType(const QString& useType);
    void setOperator(const QString& op);
    // A click on a zone card or a recommendation card.
    void selectCard(const QJsonObject& record);

    // The scene's zone records arrived: the selection takes the fresh fields of
    // its zone, and a round measures them all.
    void setZoneLists(RegionRules::ZoneLists lists);
    // A new round over all zone records (nothing while one is in progress).
    void speedTest();
    // One probe result: the recommendations take it, then the delays map.
    void recordDelay(const QString& alias, int delay, const QJsonObject& record);

    // The application for the selected zone with the chosen billing mode,
    // logged with its flow report as it is sent.
    QJsonObject startFlowRequest() const;
    // The service accepted the application (ret.code 0).
    static bool isApplied(const QJsonObject& answer);

    const QJsonObject& sceneEntry() const { return m_sceneEntry; }
    const QJsonObject& user() const { return m_user; }
    const QString& useType() const { return m_useType; }
    const QString& op() const { return m_operator; }
    const RegionRules::ZoneLists& zones() const { return m_lists; }
    int delayOf(const QString& alias) const { return RegionRules::delayOf(m_delays, alias); }
    const ZoneRecommendations& recommendations() const { return m_recommendations; }
    const QJsonObject& selected() const { return m_selected; }
    bool measuring() const;
    QString remeasureText() const;

Q_SIGNALS:
    // Anything shown changed.
    void changed();

private:
    QCoro::Task<void> getUserInfoFn(TaskLife life);
    QCoro::Task<void> getZoreListFn(TaskLife life);
    void onProbeStarted(const QString& alias);

    QJsonObject m_sceneEntry;
    QJsonObject m_user;
    QString m_useType = QStringLiteral("1");
    QString m_operator = QStringLiteral("1");
    RegionRules::ZoneLists m_lists;
    QHash<QString, int> m_delays;
    QJsonObject m_selected;
    ZoneRecommendations m_recommendations;
    RegionProbeRound* m_round = nullptr;
};
