#pragma once

#include "bench_figure.h"
#include "bench_setup.h"

#include <QByteArray>
#include <QHash>
#include <QList>

class ProgramFolder;

// Start to the first painted window: the anchor and the client started one
// after the other, round by round, each timed from just before its process
// is created to its "first-paint" mark. With phases, the client's marks are
// kept too and listed as a breakdown.
class StartupBench {
public:
    StartupBench(const BenchSetup& setup, const ProgramFolder& folder);

    BenchFigure measure();
    // The phases of the anchor and of the client (median time from the
    // previous mark), the client's after its first paint included.
    void printPhases();

private:
    // Milliseconds from spawn to first paint; -1 when it never painted.
    double timeToPaint(const QString& program, const QString& folder);
    void notePhases(const QString& program, const QString& folder);
    void printPhasesOf(const QString& name, const QString& program);

    const BenchSetup& m_setup;
    const ProgramFolder& m_folder;
    QList<QByteArray> m_phaseOrder;
    QHash<QByteArray, QList<double>> m_phaseMs;
};
