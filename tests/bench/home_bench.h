#pragma once

#include "bench_figure.h"
#include "bench_setup.h"

class ProgramFolder;
class SimProcess;

// The client logged in on its home page, beside the anchor window, both
// started fresh every round: the peak resident memory once every zone's
// probe has answered, then the processor time of both over an idle stretch
// (user poll, push pings, carousel).
class HomeBench {
public:
    HomeBench(const BenchSetup& setup, const ProgramFolder& folder, SimProcess& sim);

    // Both figures, round by round.
    void measure(BenchFigure& memory, BenchFigure& idle);

private:
    bool waitForLogin(int timeoutMs);

    const BenchSetup& m_setup;
    const ProgramFolder& m_folder;
    SimProcess& m_sim;
};
