/*
 * Opens one of the client's screens inside this process and records how long the event loop is
 * held, how much work is done between two turns, and how far resident memory grows. open() builds
 * a window, a model and the page, waits until loaded() finds the expected content, and optionally
 * goes on to measureIdle() while the page is still showing. Two anchors are used: anchorHoldMs()
 * watches a plain window in this process, and measureIdle() runs a separate bare program.
 */
#include "page_bench.h"

#include "marked_process.h"
#include "process_meter.h"
#include "stall_watch.h"

#include "ui/account/history_table.h"
#include "ui/account/my_account_page.h"
#include "ui/home/home_model.h"
#include "ui/scenes/home_page.h"
#include "ui/scenes/scene_board.h"
#include "ui/scenes/scene_card.h"
#include "ui/store/goods_grid.h"
#include "ui/store/goods_page.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <unistd.h>

namespace {

constexpr int sceneCount = 20;
constexpr int storeItems = 24;
constexpr int accountRows = 10;
constexpr int settleMs = 1500;
constexpr int loadTimeoutMs = 20000;
constexpr int anchorMs = 4000;

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident size in pages: 5000 pages of 4096 bytes make
    // 20,480,000 bytes.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

bool everyZoneMeasured(HomePage* page)
{
    const QList<SceneCard*> cards = page->board()->cards();
    // Needed because all_of is true for an empty list, which would make a board without cards
    // count as measured.
    if (cards.size() < sceneCount)
        return false;
    return std::all_of(cards.begin(), cards.end(), [page](SceneCard* card) {
        auto* delay = card->findChild<QLabel*>(QStringLiteral("zoneDelay"));
        // isVisibleTo() asks whether the label would show if the page did, so the result does not
        // depend on the state of the window.
        return delay && delay->isVisibleTo(page);
    });
}

} // namespace

PageBench::PageBench(TimedApplication& app, QJsonObject userRecord, QString anchorProgram)
    : m_app(app)
    , m_userRecord(std::move(userRecord))
    , m_anchorProgram(std::move(anchorProgram))
{
}

// The window becomes the page's parent and so owns it; the caller must not delete the page itself.
QWidget* PageBench::makeScreen(Screen screen, QWidget* window, HomeModel* model) const
{
    switch (screen) {
    case Screen::Home:
        return new HomePage(window, model);
    case Screen::Store:
        return new GoodsPage(window, model);
    case Screen::Account:
        return new MyAccountPage(window, model);
    }
    return nullptr;
}

// The casts are unchecked: the page must have been made by makeScreen() for the same screen.
bool PageBench::loaded(Screen screen, QWidget* page)
{
    switch (screen) {
    case Screen::Home:
        return everyZoneMeasured(static_cast<HomePage*>(page));
    case Screen::Store: {
        auto* store = static_cast<GoodsPage*>(page);
        // The items may be split between the two grids in any proportion; only their sum has to
        // reach 24.
        return store->coinGrid()->cards().size() + store->timeGrid()->cards().size() >= storeItems;
    }
    case Screen::Account:
        return static_cast<MyAccountPage*>(page)->table()->rowCount() >= accountRows;
    }
    return false;
}

PageBench::Round PageBench::open(Screen screen, int idleSeconds)
{
    Round round;
    QWidget window;
    window.resize(1200, 700);
    window.show();
    QCoreApplication::processEvents();
    // Read once the empty window is up, so the growth covers the model and the page but not the
    // window itself.
    const qint64 before = residentBytes();
    m_app.clear();
    StallWatch watch;
    // Connected before the watch starts, so that the application hears of its turns from the first
    // one on.
    QObject::connect(&watch, &StallWatch::turned, &m_app, &TimedApplication::turnCame);
    watch.start();
    HomeModel model(HomeCallbacks{}, m_userRecord);
    model.start();
    QWidget* page = makeScreen(screen, &window, &model);
    page->setGeometry(276, 0, 924, 700);
    page->show();
    // A timeout does not end the round: the values are still filled in, and the caller has to
    // check loaded before using them.
    round.loaded = QTest::qWaitFor([screen, page] { return loaded(screen, page); }, loadTimeoutMs);
    QTest::qWait(settleMs);
    watch.stop();
    round.longestHoldMs = watch.longestMs();
    round.mostWorkMs = m_app.mostWorkMs();
    round.mostWork = m_app.mostWork();
    round.residentGrowth = residentBytes() - before;
    // The hold, work and memory values are already stored by now, so the idle stretch and the
    // start of the anchor program cannot affect them.
    if (round.loaded && idleSeconds > 0)
        measureIdle(round, idleSeconds);
    return round;
}

void PageBench::measureIdle(Round& round, int idleSeconds) const
{
    MarkedProcess anchor;
    // If the anchor does not paint, both idle percentages keep their initial values; the main
    // program adds an idle round only when the client's percentage is zero or more.
    if (!anchor.start(m_anchorProgram, "1") || anchor.waitForMark("first-paint", 30000) < 0)
        return;
    // Leaves the anchor a second to finish starting, so its start-up cost stays out of the idle
    // stretch.
    QTest::qWait(1000);
    const ProcessMeter self(QCoreApplication::applicationPid());
    const ProcessMeter bare(anchor.pid());
    const double selfBefore = self.cpuSeconds();
    const double bareBefore = bare.cpuSeconds();
    QTest::qWait(idleSeconds * 1000);
    // With a 60 s stretch, 0.3 s of processor time comes to 0.5 %.
    const double share = 100.0 / idleSeconds;
    round.idlePercent = (self.cpuSeconds() - selfBefore) * share;
    round.anchorIdlePercent = (bare.cpuSeconds() - bareBefore) * share;
}

// The longest hold of the event loop during four seconds with only a label in a window of the same
// size as in open(), which shows what this process and desktop cost without a page.
double PageBench::anchorHoldMs()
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
