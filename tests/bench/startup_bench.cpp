/*
 * Starts the anchor and the client as separate processes and turns the marks they give into times.
 * One path collects pairs of spawn-to-paint times in a figure; the other splits each start into
 * the steps between marks and prints the median of each step. Both run every start in a new
 * FreshHome environment with the same working directory. The phase lists are shared members,
 * refilled for one program at a time.
 */
#include "startup_bench.h"

#include "fresh_home.h"
#include "marked_process.h"
#include "program_folder.h"

#include <cstdio>

namespace {

constexpr int paintTimeoutMs = 30000;
// After the first paint the start-up goes on (configuration, credential
// store); the breakdown waits this long for those marks.
constexpr int laterPhasesMs = 3000;

QString phaseText(const QByteArray& phase)
{
    static const QHash<QByteArray, QString> names{
        {"main", QStringLiteral("process start (exec, dynamic linking)")},
        {"qt", QStringLiteral("Qt (application object, display connection)")},
        {"instance", QStringLiteral("single-instance claim")},
        {"log", QStringLiteral("log file")},
        {"fonts", QStringLiteral("fonts")},
        {"services", QStringLiteral("reports and crash reporter")},
        {"window", QStringLiteral("window built")},
        {"shown", QStringLiteral("window shown")},
        {"first-paint", QStringLiteral("first paint")},
        {"credentials", QStringLiteral("preferences and credential store")},
        {"config", QStringLiteral("configuration")},
    };
    // A mark missing from the table is shown under its own name, so a new mark in a program still
    // gets its line.
    return names.value(phase, QString::fromLatin1(phase));
}

} // namespace

StartupBench::StartupBench(const BenchSetup& setup, const ProgramFolder& folder)
    : m_setup(setup)
    , m_folder(folder)
{
}

double StartupBench::timeToPaint(const QString& program, const QString& folder)
{
    // Declared before the process, so it is destroyed after it.
    const FreshHome home;
    MarkedProcess process;
    process.setEnvironment(home.environment());
    process.setWorkingDirectory(folder);
    if (!process.start(program, "quit"))
        return -1;
    // The time is fixed by the mark, so the wait for the exit below adds nothing to the result. A
    // mark at 350,000,000 ns after the spawn comes back as 350.0 ms.
    const qint64 painted = process.waitForMark("first-paint", paintTimeoutMs);
    process.waitForExit(10000);
    return painted < 0 ? -1 : double(painted - process.spawnNs()) / 1e6;
}

BenchFigure StartupBench::measure()
{
    BenchFigure figure(QStringLiteral("start to the first painted login window"), BenchFigure::Compare::Ratio,
                       QStringLiteral("ms"), BenchFigure::Target{1.2, false});
    // One start of each first, not counted: the files come into the page cache.
    timeToPaint(m_setup.anchor, m_folder.path());
    timeToPaint(m_folder.client(), m_folder.path());
    // A start takes a fraction of a second and a loaded machine scatters it
    // widely: three times the rounds of the other figures.
    for (int round = 0; round < 3 * m_setup.rounds; ++round) {
        // The two starts of a round follow each other directly, so a slow spell of the machine
        // tends to touch both sides of the pair.
        const double anchor = timeToPaint(m_setup.anchor, m_folder.path());
        const double client = timeToPaint(m_folder.client(), m_folder.path());
        // A round counts only when both programs painted; a -1 from either one drops the whole
        // pair, so the figure may hold fewer than three times the set rounds.
        if (anchor > 0 && client > 0)
            figure.add(client, anchor);
    }
    return figure;
}

void StartupBench::notePhases(const QString& program, const QString& folder)
{
    const FreshHome home;
    MarkedProcess process;
    process.setEnvironment(home.environment());
    process.setWorkingDirectory(folder);
    if (!process.start(program, "1"))
        return;
    // The anchor has no marks after its first paint.
    if (process.waitForMark("first-paint", paintTimeoutMs) >= 0)
        process.waitForMark("config", laterPhasesMs);
    process.stop();
    // The first mark is measured from the spawn and each later one from the mark before it. Marks
    // at 12 ms and 40 ms after the spawn are stored as 12 and 28.
    qint64 previous = process.spawnNs();
    for (const MarkedProcess::Mark& mark : process.marks()) {
        // The order is that of first appearance over the rounds; a phase first seen in a later
        // round goes to the end of the list.
        if (!m_phaseOrder.contains(mark.first))
            m_phaseOrder.append(mark.first);
        m_phaseMs[mark.first].append(double(mark.second - previous) / 1e6);
        previous = mark.second;
    }
}

void StartupBench::printPhases()
{
    printPhasesOf(QStringLiteral("the anchor"), m_setup.anchor);
    printPhasesOf(QStringLiteral("the client"), m_folder.client());
}

void StartupBench::printPhasesOf(const QString& name, const QString& program)
{
    // Emptied first, or the client's medians would be mixed with the anchor's times from the call
    // before.
    m_phaseOrder.clear();
    m_phaseMs.clear();
    for (int round = 0; round < m_setup.rounds; ++round)
        notePhases(program, m_folder.path());
    std::printf("start-up phases of %s (median of %d starts, each from the mark before, in the order they came):\n",
                qPrintable(name), m_setup.rounds);
    // A running sum of the medians, not a median of whole starts: medians of 12 and 28 ms put the
    // second phase at 40 ms after spawn.
    double sinceSpawn = 0;
    for (const QByteArray& phase : m_phaseOrder) {
        const double ms = BenchFigure::median(m_phaseMs.value(phase));
        sinceSpawn += ms;
        std::printf("  %-48s %7.1f ms   (%7.1f ms after spawn)\n", qPrintable(phaseText(phase)), ms, sinceSpawn);
    }
    std::fflush(stdout);
}
