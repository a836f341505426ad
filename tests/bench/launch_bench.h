#pragma once

#include "bench_figure.h"
#include "bench_setup.h"

class MarkedProcess;
class ProgramFolder;
class SimProcess;

// The automatic launch: the user waits in a zone's line, the machine turns
// ready, and the client's next user poll sees it and starts the streaming
// client. Measured from the poll that answered the ready record (as the
// simulator logged it) to the streaming client's process existing; the
// anchor is this program starting the same executable itself.
class LaunchBench {
public:
    LaunchBench(const BenchSetup& setup, const ProgramFolder& folder, SimProcess& sim);

    BenchFigure measure();

private:
    // Milliseconds from the ready answer to the process; -1 when none came.
    double launchOnce(const MarkedProcess& client);
    double bareSpawnMs() const;
    qint64 lastPollSeq();
    void releaseMachine(const MarkedProcess& client);

    const BenchSetup& m_setup;
    const ProgramFolder& m_folder;
    SimProcess& m_sim;
};
