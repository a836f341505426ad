// The figures of the real client binary against the bare anchor window, all
// in one run (scripts/bench starts it under Xvfb in a private session bus):
// start to the first painted window, peak memory and idle processor time
// on the home page, and the automatic launch of the streaming client.
//
//   halvane-bench-driver [--rounds N] [--idle-seconds S] [--only start,home,launch] [--phases]
//
// Prints one line per figure; --phases prints the client's start-up phases
// instead. Exits 1 when the client or the simulator could not be started.

#include "bench_figure.h"
#include "bench_setup.h"
#include "home_bench.h"
#include "launch_bench.h"
#include "program_folder.h"
#include "sim_process.h"
#include "startup_bench.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

void print(const BenchFigure& figure)
{
    std::printf("%s\n", qPrintable(figure.line()));
    std::fflush(stdout);
}

QJsonObject simAddresses(const SimProcess& sim)
{
    return {
        {QStringLiteral("server_url"), sim.apiUrl()},
        {QStringLiteral("ws_url"), sim.pushUrl()},
        {QStringLiteral("report_url"), sim.reportsUrl(QStringLiteral("/report"))},
        {QStringLiteral("report_flow_url"), sim.reportsUrl(QStringLiteral("/flowreport"))},
    };
}

BenchSetup readSetup(const QCommandLineParser& parser)
{
    BenchSetup setup;
    setup.dist = qEnvironmentVariable("HALVANE_DIST_DIR", QStringLiteral(HALVANE_BENCH_DIST_DIR));
    setup.anchor = QCoreApplication::applicationDirPath() + QStringLiteral("/halvane-bench-anchor");
    setup.rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    setup.idleSeconds = std::max(1, parser.value(QStringLiteral("idle-seconds")).toInt());
    return setup;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds of anchor and client."), QStringLiteral("N"),
                      QStringLiteral("5")});
    parser.addOption({QStringLiteral("idle-seconds"), QStringLiteral("Length of the idle stretch."),
                      QStringLiteral("S"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Figure groups: start, home, launch."),
                      QStringLiteral("LIST"), QStringLiteral("start,home,launch")});
    parser.addOption({QStringLiteral("phases"), QStringLiteral("Print the client's start-up phases only.")});
    parser.process(app);
    const BenchSetup setup = readSetup(parser);
    const QStringList groups = parser.value(QStringLiteral("only")).split(QLatin1Char(','));
    qputenv("HALVANE_DIST_DIR", QFile::encodeName(setup.dist));

    SimProcess sim;
    if (!sim.start({QStringLiteral("--quiet"), QStringLiteral("--scenario"), QStringLiteral(":/sim/perf_scenario.json"),
                    QStringLiteral("--auto-scan"), QStringLiteral("0"), QStringLiteral("--auto-scan-uid"),
                    QStringLiteral("10001")})) {
        std::fprintf(stderr, "korvi-sim did not start from %s\n", qPrintable(setup.dist));
        return 1;
    }
    const ProgramFolder folder(setup.dist, simAddresses(sim));
    if (!folder.isValid()) {
        std::fprintf(stderr, "no program folder could be made from %s\n", qPrintable(setup.dist));
        return 1;
    }
    StartupBench startup(setup, folder);
    if (parser.isSet(QStringLiteral("phases"))) {
        startup.printPhases();
        return 0;
    }
    if (groups.contains(QStringLiteral("start")))
        print(startup.measure());
    if (groups.contains(QStringLiteral("home"))) {
        BenchFigure memory(QStringLiteral("peak memory on the home page, 20 scenes and 100 zones probed"),
                           BenchFigure::Compare::Ratio, QStringLiteral("MiB"), BenchFigure::Target{2.0, false});
        BenchFigure idle(
            QStringLiteral("processor time logged in and idle on the home page, %1 s").arg(setup.idleSeconds),
            BenchFigure::Compare::Difference, QStringLiteral("% of one core"),
            BenchFigure::Target{1.0, true, BenchFigure::Judged::Client}, 2);
        HomeBench(setup, folder, sim).measure(memory, idle);
        print(memory);
        print(idle);
    }
    if (groups.contains(QStringLiteral("launch")))
        print(LaunchBench(setup, folder, sim).measure());
    return 0;
}
