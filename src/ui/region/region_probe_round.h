#pragma once

#include "core/flow/measure_round.h"
#include "core/flow/region_zones.h"
#include "net/probe/latency_probe.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

// The zone page's measurement rounds: one probe per zone record, all started
// at once. A round is in progress while any probe it started has neither
// answered nor ended; a probe that goes quiet after its first echo ends
// without an answer, and must not keep the re-measure button disabled for
// good. Answers of an earlier round are dropped.
class RegionProbeRound : public QObject {
    Q_OBJECT
public:
    explicit RegionProbeRound(QObject* parent, int probeTimeoutMs = LatencyProbe::timeoutMs);

    // Starts a round over `starts` (in their order). False, starting nothing,
    // while a round is in progress. A probe address that is not a WebSocket
    // address stops the round there: it is logged, and it and the records
    // after it are not measured.
    bool start(const QList<RegionRules::ProbeStart>& starts);

    bool inProgress() const { return m_round.inProgress(); }
    // The re-measure button's label.
    QString buttonText() const { return m_round.buttonText(); }

Q_SIGNALS:
    // The probe of this alias starts now: its delay is pending.
    void probeStarted(const QString& alias);
    // A probe of the current round answered (a late echo after a time-out
    // answers a second time).
    void probeAnswered(const QString& alias, int delay, const QJsonObject& record);
    // A round started or ended.
    void progressChanged(bool inProgress);

private:
    bool startProbe(int round, int index, const RegionRules::ProbeStart& probe);
    void onAnswer(int round, int index, const QString& alias, int delay, const QJsonObject& record);
    void settle(int round, int index);

    MeasureRound m_round;
    int m_current = 0;
    int m_timeoutMs;
};
