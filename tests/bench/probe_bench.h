#pragma once

#include "bench_figure.h"

#include <QList>

class SimProcess;

// The latency probe against an echo endpoint with a known added delay (the
// simulator's echo override of one zone and carrier): the probe's figure
// beside the true one-way delay, taken as half the fastest of five round
// trips of a bare WebSocket on the same endpoint at the same time, in
// nanoseconds; five rounds for each delay.
class ProbeBench {
public:
    ProbeBench(SimProcess& sim, int rounds);

    // One figure per one-way delay in milliseconds.
    QList<BenchFigure> measure(const QList<int>& oneWayMs);

private:
    struct Pair {
        double probeMs = -1;
        double trueMs = -1;
    };

    QString echoAddress() const;
    // The probe's answer and half the fastest round trip of a bare socket
    // beside it, in ms; -1 each on failure.
    Pair measurePair() const;

    SimProcess& m_sim;
    int m_rounds;
};
