// The client's screens in this process against the simulator's performance
// scenario (20 scenes, 100 zones, one latency probe per zone at once), with
// the figures the real binary cannot show from outside: the longest turn of
// this program's own work on the event loop (while probes, the user poll
// and the carousel run; the first opening in a fresh process; the store
// with 24 items and the account page filling a page of 10 rows), the
// processor time while the store or the account page stays open, and the
// latency probe against echoes with a known delay. Every figure is against
// an anchor measured in the same run, round by round (see bench_figure.h).
//
//   halvane-bench-home [--rounds N] [--idle-seconds S] [--verbose]
//
// Prints one line per figure (--verbose: what the most work of each round
// was made of); exits 1 when the simulator or the login failed.

#include "bench_figure.h"
#include "page_bench.h"
#include "probe_bench.h"
#include "root_world.h"
#include "timed_application.h"

#include <QCommandLineParser>
#include <QProcess>
#include <QTest>

#include <cstdio>

namespace {

constexpr qint64 benchUid = 10001;
const QByteArray firstOpeningTag = "FIRST_OPENING";

void print(const BenchFigure& figure)
{
    std::printf("%s\n", qPrintable(figure.line()));
    std::fflush(stdout);
}

void printWork(const QString& name, const PageBench::Round& round)
{
    std::printf("  %s: most work between two turns %.1f ms (longest hold %.1f ms), resident growth %.1f MiB\n",
                qPrintable(name), round.mostWorkMs, round.longestHoldMs, double(round.residentGrowth) / 1048576.0);
    for (const TimedApplication::Delivery& part : round.mostWork)
        std::printf("    %.1f ms  %s\n", part.ms, qPrintable(part.what));
    std::fflush(stdout);
}

BenchFigure turnFigure(const QString& what)
{
    return BenchFigure(QStringLiteral("longest turn of own work, ") + what, BenchFigure::Compare::Difference,
                       QStringLiteral("ms"), BenchFigure::Target{16, true, BenchFigure::Judged::Client});
}

BenchFigure idleFigure(const QString& what, int seconds)
{
    return BenchFigure(QStringLiteral("processor time idle with ") + what + QStringLiteral(" open, %1 s").arg(seconds),
                       BenchFigure::Compare::Difference, QStringLiteral("% of one core"),
                       BenchFigure::Target{1.0, true, BenchFigure::Judged::Client}, 2);
}

bool logIn(RootWorld& world, RootController& root)
{
    root.start();
    if (!QTest::qWaitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, 10000))
        return false;
    world.scan(QStringLiteral("13800138000"));
    return QTest::qWaitFor([] { return loggedIn(); }, 10000);
}

// What the account and store pages show: a page of orders beyond the
// first, and 24 coin packages.
void seedPages(SimProcess& sim)
{
    sim.admin(QStringLiteral("history"),
              {{QStringLiteral("uid"), benchUid},
               {QStringLiteral("kind"), QStringLiteral("orders")},
               {QStringLiteral("count"), 25},
               {QStringLiteral("replace"), true}});
    QJsonArray items;
    for (int i = 1; i <= 24; ++i) {
        items.append(QJsonObject{{QStringLiteral("id"), i},
                                 {QStringLiteral("type"), 1},
                                 {QStringLiteral("name"), QStringLiteral("%1金币").arg(i * 100)},
                                 {QStringLiteral("price"), i * 1000},
                                 {QStringLiteral("origin_price"), i * 1200},
                                 {QStringLiteral("mark"), i % 3 ? QString() : QStringLiteral("限时特惠")},
                                 {QStringLiteral("coin"), i * 100}});
    }
    sim.admin(QStringLiteral("mall"), {{QStringLiteral("sku_list"), items}, {QStringLiteral("tips"), QString()}});
}

// Each first opening needs a process of its own: this program again, with
// --first-opening, prints one line "FIRST_OPENING <work ms> <anchor ms>".
BenchFigure firstOpenings(int rounds)
{
    BenchFigure figure = turnFigure(QStringLiteral("first opening of the home page in a fresh process"));
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-opening")});
        if (!child.waitForFinished(120000))
            continue;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 3 && fields.at(0) == firstOpeningTag)
                figure.add(fields.at(1).toDouble(), fields.at(2).toDouble());
        }
    }
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("HALVANE_DIST_DIR"))
        qputenv("HALVANE_DIST_DIR", HALVANE_BENCH_DIST_DIR);
    TimedApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds of anchor and client."), QStringLiteral("N"),
                      QStringLiteral("5")});
    parser.addOption({QStringLiteral("idle-seconds"), QStringLiteral("Length of each idle stretch."),
                      QStringLiteral("S"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("verbose"), QStringLiteral("What the most work of each round was.")});
    parser.addOption({QStringLiteral("first-opening"), QStringLiteral("Only the first opening (one line).")});
    parser.process(app);
    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    const int idleSeconds = std::max(1, parser.value(QStringLiteral("idle-seconds")).toInt());
    const bool verbose = parser.isSet(QStringLiteral("verbose"));
    const bool firstOnly = parser.isSet(QStringLiteral("first-opening"));

    RootWorld world({QStringLiteral("--scenario"), QStringLiteral(":/sim/perf_scenario.json")});
    if (!world.ready) {
        std::fprintf(stderr, "korvi-sim did not start (HALVANE_DIST_DIR?)\n");
        return 1;
    }
    auto root = world.makeController();
    // The product's own polls and delays, not a test's.
    root->setIntervals(RootController::Intervals{});
    if (!logIn(world, *root)) {
        std::fprintf(stderr, "no login\n");
        return 1;
    }
    seedPages(world.sim);
    PageBench pages(app, root->userRecord(),
                    QCoreApplication::applicationDirPath() + QStringLiteral("/halvane-bench-anchor"));
    if (firstOnly) {
        const double anchor = PageBench::anchorHoldMs();
        const PageBench::Round round = pages.open(PageBench::Screen::Home, 0);
        if (!round.loaded)
            return 1;
        std::printf("%s %.3f %.3f\n", firstOpeningTag.constData(), round.mostWorkMs, anchor);
        return 0;
    }

    print(firstOpenings(rounds));
    BenchFigure home = turnFigure(QStringLiteral("home page with 100 probes, the user poll and the carousel"));
    BenchFigure store = turnFigure(QStringLiteral("store showing 24 items"));
    BenchFigure account = turnFigure(QStringLiteral("account page filling a page of 10 rows"));
    BenchFigure storeIdle = idleFigure(QStringLiteral("the store page"), idleSeconds);
    BenchFigure accountIdle = idleFigure(QStringLiteral("the account page"), idleSeconds);
    const QList<std::tuple<PageBench::Screen, BenchFigure*, BenchFigure*, QString>> screens{
        {PageBench::Screen::Home, &home, nullptr, QStringLiteral("home")},
        {PageBench::Screen::Store, &store, &storeIdle, QStringLiteral("store")},
        {PageBench::Screen::Account, &account, &accountIdle, QStringLiteral("account")},
    };
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [screen, turns, idle, name] : screens) {
            const double anchor = PageBench::anchorHoldMs();
            const PageBench::Round opened = pages.open(screen, idle ? idleSeconds : 0);
            if (!opened.loaded) {
                std::fprintf(stderr, "the %s screen did not load\n", qPrintable(name));
                continue;
            }
            if (verbose)
                printWork(name + QStringLiteral(" round %1").arg(round + 1), opened);
            turns->add(opened.mostWorkMs, anchor);
            if (idle && opened.idlePercent >= 0)
                idle->add(opened.idlePercent, opened.anchorIdlePercent);
        }
    }
    for (const BenchFigure* figure : {&home, &store, &account, &storeIdle, &accountIdle})
        print(*figure);
    for (const BenchFigure& figure : ProbeBench(world.sim, rounds).measure({5, 50, 200}))
        print(figure);
    return 0;
}
