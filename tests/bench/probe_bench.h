#pragma once

#include "bench_figure.h"

#include <QList>

class SimProcess;

// The latency probe against an echo endpoint with a known added delay (the
// simulator's echo override of one zone and carrier): the probe's figure
// beside the true one-way delay, taken as half the fastest of five round
// trips of a bare WebSocket on the same endpoint, in nanoseconds. Anchor and
// probe alternate, round by round, for each delay.
class ProbeBench {
public:
    ProbeBench(SimProcess& sim, int rounds);

    // One figure per one-way delay in milliseconds.
    QList<BenchFigure> measure(const QList<int>& oneWayMs);

private:
    QString echoAddress() const;
    // Half the fastest round trip of a bare socket, in ms; -1 on failure.
    double bareOneWayMs() const;
    // The probe's answer in ms; -1 when none came.
    double probeMs() const;

    SimProcess& m_sim;
    int m_rounds;
};
