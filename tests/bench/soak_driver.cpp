// The logged-in client against the simulator for a given real time: user
// polls, push pings, latency probes, the queue and streaming sessions with
// heartbeats in repeated apply/launch/end cycles, page switches between home,
// store and settings, and the payment popup opened and closed (or paid).
// One line of figures at the start and every minute, then a summary with
// the verdict (see SoakLedger).
//
//   halvane-soak [--minutes N]   (default 30; real minutes)
//
// Exits 0 on PASS, 1 on FAIL or when the session could not start. The
// client's log and the streaming clients' output stay in soak-logs/ beside
// the program folder.

#include "process_figures.h"
#include "soak_ledger.h"
#include "soak_session.h"

#include "core/log/local_logger.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr double warmupMinutes = 1.0;
constexpr int sampleIntervalMs = 60000;
#if defined(__SANITIZE_ADDRESS__)
// Its quarantine keeps freed memory resident: LeakSanitizer judges instead.
constexpr bool rssJudged = false;
#else
constexpr bool rssJudged = true;
#endif

// The client's own lines are in its log file; the console keeps the figures
// readable and shows only what went badly wrong.
void quietConsole(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::printf("%s\n", qPrintable(message));
        std::fflush(stdout);
    }
}

// Where the run's logs stay once it has ended: "soak-logs" beside the
// program folder, emptied at the start of each run.
QString logsFolder()
{
    QDir folder(qEnvironmentVariable("HALVANE_DIST_DIR") + QStringLiteral("/../soak-logs"));
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    return QDir::cleanPath(folder.absolutePath());
}

// The streaming clients write to the stderr they inherit (the launcher
// forwards their channels): it goes to a file instead of the console.
void stderrToFile(const QString& path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    std::fflush(stderr);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
}

// The client's log lives in the session's temporary folder.
void keepClientLog(const QString& folder)
{
    const QString log = LocalLogger::currentFile();
    QFile::copy(log, folder + QLatin1Char('/') + QFileInfo(log).fileName());
}

double minutesSince(const QElapsedTimer& clock)
{
    return double(clock.elapsed()) / 60000.0;
}

// One cycle of everything the run repeats; which path and whether the
// payment is made alternate between cycles.
bool runCycle(SoakSession& session, int cycle)
{
    return session.streamingCycle(cycle % 3 == 2) && session.pageRound() && session.paymentRound(cycle % 2 == 1);
}

// Cycles until `minutes` have passed, with the figures once a minute and at
// each quiet point; true when the ledger's verdict is a pass.
bool soak(SoakSession& session, double minutes)
{
    QElapsedTimer clock;
    clock.start();
    SoakLedger ledger(warmupMinutes, rssJudged);
    auto sampleNow = [&] { ledger.sample(minutesSince(clock), ProcessFigures::sample(session.singletonRoots())); };
    sampleNow();
    QTimer sampler;
    sampler.setInterval(sampleIntervalMs);
    QObject::connect(&sampler, &QTimer::timeout, &sampler, sampleNow);
    sampler.start();
    for (int cycle = 0; minutesSince(clock) < minutes; ++cycle) {
        if (runCycle(session, cycle)) {
            ledger.cycleDone();
        } else {
            ledger.cycleFailed(minutesSince(clock), session.failure());
            session.recover();
        }
        session.settle();
        ledger.quietPoint(minutesSince(clock), ProcessFigures::sample(session.singletonRoots()));
    }
    sampler.stop();
    sampleNow();
    return ledger.summarize();
}

} // namespace

int main(int argc, char** argv)
{
    // The run never touches the real user's preference or data folders.
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("HALVANE_DIST_DIR"))
        qputenv("HALVANE_DIST_DIR", HALVANE_SOAK_DIST_DIR);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("halvane-tests"));
    QApplication::setApplicationName(QStringLiteral("halvane-soak"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption minutesOption(QStringLiteral("minutes"), QStringLiteral("Real minutes to run."),
                                           QStringLiteral("N"), QStringLiteral("30"));
    parser.addOption(minutesOption);
    parser.process(app);
    const double minutes = std::max(2.0, parser.value(minutesOption).toDouble());

    // The launcher and the bridge take their files from the program folder.
    QDir::setCurrent(qEnvironmentVariable("HALVANE_DIST_DIR"));
    qInstallMessageHandler(&quietConsole);
    const QString logs = logsFolder();
    stderrToFile(logs + QStringLiteral("/streaming-clients.txt"));
    std::printf("logs: %s\n", qPrintable(logs));
    SoakSession session;
    bool passed = false;
    if (session.start())
        passed = soak(session, minutes);
    else
        std::printf("the session did not start: %s\n", qPrintable(session.failure()));
    keepClientLog(logs);
    session.finish();
    return passed ? 0 : 1;
}
