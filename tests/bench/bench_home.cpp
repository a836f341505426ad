// The home page under load: the simulator's performance scenario (20 scenes,
// 100 zones, one latency probe per zone at once) opened in a window while a
// watch notes how long the event loop is held. The anchor is the same watch
// over a window with one label, in the same run, so a loaded machine shows in
// both figures; the work this program delivered between two turns of the
// watch is the hold without the machine's own delays, listed by event.
// Memory is the resident growth of opening the page, beside the bytes of the
// pictures it shows.
//
//   halvane-bench-home [--rounds N]
//
// Prints one line per round and a summary; exits 1 when the page could not
// be loaded, 0 otherwise (the figures are for a person or a comparison).

#include "root_world.h"
#include "stall_watch.h"
#include "timed_application.h"

#include "ui/home/home_model.h"
#include "ui/scenes/banner_carousel.h"
#include "ui/scenes/home_page.h"
#include "ui/scenes/scene_board.h"
#include "ui/scenes/scene_card.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int sceneCount = 20;
constexpr int settleMs = 1500;
constexpr int loadTimeoutMs = 20000;
constexpr int anchorMs = 4000;

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

double mib(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

struct Round {
    double longestMs = 0;
    int over = 0;
    double mostWorkMs = 0;
    QList<TimedApplication::Delivery> mostWork;
    qint64 residentGrowth = 0;
    qint64 pictureBytes = 0;
    bool loaded = false;
};

bool everyZoneMeasured(HomePage* page)
{
    const QList<SceneCard*> cards = page->board()->cards();
    if (cards.size() < sceneCount)
        return false;
    return std::all_of(cards.begin(), cards.end(), [page](SceneCard* card) {
        auto* delay = card->findChild<QLabel*>(QStringLiteral("zoneDelay"));
        return delay && delay->isVisibleTo(page);
    });
}

// The pixels the page holds for what it shows: scene icons and banners.
qint64 shownPictureBytes(HomePage* page)
{
    qint64 bytes = 0;
    const QList<QLabel*> labels = page->findChildren<QLabel*>();
    for (QLabel* label : labels)
        bytes += label->pixmap().toImage().sizeInBytes();
    for (int i = 0; i < page->carousel()->bannerCount(); ++i)
        bytes += page->carousel()->picture(i).toImage().sizeInBytes();
    return bytes;
}

Round openHomePage(TimedApplication& app, const QJsonObject& userRecord)
{
    Round round;
    QWidget window;
    window.resize(1200, 700);
    window.show();
    QCoreApplication::processEvents();
    const qint64 before = residentBytes();
    app.clear();
    StallWatch watch;
    QObject::connect(&watch, &StallWatch::turned, &app, &TimedApplication::turnCame);
    watch.start();
    HomeModel model(HomeCallbacks{}, userRecord);
    model.start();
    auto* page = new HomePage(&window, &model);
    page->setGeometry(276, 0, 924, 700);
    page->show();
    round.loaded = QTest::qWaitFor([page] { return everyZoneMeasured(page); }, loadTimeoutMs);
    QTest::qWait(settleMs);
    watch.stop();
    round.longestMs = watch.longestMs();
    round.over = watch.overCount();
    round.mostWorkMs = app.mostWorkMs();
    round.mostWork = app.mostWork();
    round.residentGrowth = residentBytes() - before;
    round.pictureBytes = shownPictureBytes(page);
    return round;
}

double anchorLongestMs()
{
    QWidget window;
    window.resize(1200, 700);
    auto* label = new QLabel(QStringLiteral("首页"), &window);
    label->move(20, 20);
    window.show();
    StallWatch watch;
    watch.start();
    QTest::qWait(anchorMs);
    watch.stop();
    return watch.longestMs();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void printRound(const QString& name, const Round& round, double anchor)
{
    std::printf("%s: longest hold %.1f ms (%d over %d ms; anchor %.1f ms), most work between two turns %.1f ms; "
                "resident growth %.2f MiB, shown pictures %.2f MiB\n",
                qPrintable(name), round.longestMs, round.over, StallWatch::overMs, anchor, round.mostWorkMs,
                mib(round.residentGrowth), mib(round.pictureBytes));
    for (const TimedApplication::Delivery& part : round.mostWork)
        std::printf("    %.1f ms  %s\n", part.ms, qPrintable(part.what));
    std::fflush(stdout);
}

bool logIn(RootWorld& world, RootController& root)
{
    root.start();
    if (!QTest::qWaitFor([] { return !GlobalNotify::instance().wxQrcode().isEmpty(); }, 10000))
        return false;
    world.scan(QStringLiteral("13800138000"));
    return QTest::qWaitFor([] { return loggedIn(); }, 10000);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("HALVANE_DIST_DIR"))
        qputenv("HALVANE_DIST_DIR", HALVANE_BENCH_DIST_DIR);
    TimedApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds after the first opening."),
                                          QStringLiteral("N"), QStringLiteral("3"));
    parser.addOption(roundsOption);
    parser.process(app);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    RootWorld world({QStringLiteral("--scenario"), QStringLiteral(":/sim/perf_scenario.json")});
    if (!world.ready) {
        std::fprintf(stderr, "korvi-sim did not start (HALVANE_DIST_DIR?)\n");
        return 1;
    }
    auto root = world.makeController();
    if (!logIn(world, *root)) {
        std::fprintf(stderr, "no login\n");
        return 1;
    }

    // The first opening pays once for what the process had not used yet
    // (fonts, style sheets, the network stack); the rounds after it are the
    // page's own cost.
    QList<double> anchors;
    QList<double> holds;
    QList<double> work;
    for (int i = 0; i <= rounds; ++i) {
        const double anchor = anchorLongestMs();
        const Round round = openHomePage(app, root->userRecord());
        if (!round.loaded) {
            std::fprintf(stderr, "the home page did not measure every zone\n");
            return 1;
        }
        printRound(i == 0 ? QStringLiteral("first opening") : QStringLiteral("round %1").arg(i), round, anchor);
        if (i == 0)
            continue;
        anchors << anchor;
        holds << round.longestMs;
        work << round.mostWorkMs;
    }
    const double hold = median(holds);
    const double anchor = median(anchors);
    std::printf("median of the rounds: longest hold %.1f ms against the anchor's %.1f ms (ratio %.2f), "
                "most work between two turns %.1f ms (goal: under %d ms)\n",
                hold, anchor, anchor > 0 ? hold / anchor : 0.0, median(work), StallWatch::overMs);
    return 0;
}
