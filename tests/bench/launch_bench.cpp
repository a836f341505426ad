/*
 * Times how long the client takes to start the streaming client once a poll has told it that the
 * machine is ready. measure() keeps one logged-in client for all rounds; a round times a bare
 * spawn as the anchor, has launchOnce() move the user from the queue to a ready machine, and ends
 * with releaseMachine() so the next round starts without a streaming client. The simulator's
 * request log links the steps: its sequence numbers single out the poll, and its time stamp is the
 * start of the measurement.
 */
#include "launch_bench.h"

#include "fresh_home.h"
#include "marked_process.h"
#include "process_meter.h"
#include "program_folder.h"
#include "sim_process.h"
#include "streaming_client_lock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

constexpr qint64 benchUid = 10001;
constexpr qint64 benchZone = 101;
const QString streamingClient = QStringLiteral("Fennimar");
constexpr int userPollMs = 2000;
constexpr int launchTimeoutMs = 15000;

QJsonObject resource(const QString& action)
{
    return {{QStringLiteral("uid"), benchUid}, {QStringLiteral("action"), action}};
}

} // namespace

LaunchBench::LaunchBench(const BenchSetup& setup, const ProgramFolder& folder, SimProcess& sim)
    : m_setup(setup)
    , m_folder(folder)
    , m_sim(sim)
{
}

// The sequence number of the latest user poll in the simulator's log, or 0 when there is none,
// which measure() relies on to recognise the first poll.
qint64 LaunchBench::lastPollSeq()
{
    const QJsonArray requests = m_sim.adminGet(QStringLiteral("requests?path=getuserinfo"))
                                    .value(QStringLiteral("requests"))
                                    .toArray();
    return requests.isEmpty() ? 0 : requests.last().toObject().value(QStringLiteral("seq")).toInteger();
}

double LaunchBench::bareSpawnMs() const
{
    QProcess process;
    process.setProgram(m_folder.path() + QStringLiteral("/Fennimar-SDK/Fennimar"));
    // The spawned program is a child of this process, so it is looked up here in the same way as
    // launchOnce() looks it up under the client.
    const ProcessMeter self(QCoreApplication::applicationPid());
    const qint64 before = MarkedProcess::monotonicNs();
    process.start();
    // The timeout is widened to 64 bits first, since 15000 ms in nanoseconds is 15,000,000,000 and
    // does not fit an int.
    while (self.childrenNamed(streamingClient).isEmpty()
           && MarkedProcess::monotonicNs() - before < qint64(launchTimeoutMs) * 1'000'000)
        QTest::qSleep(1);
    const double ms = double(MarkedProcess::monotonicNs() - before) / 1e6;
    process.kill();
    process.waitForFinished(3000);
    return ms;
}

double LaunchBench::launchOnce(const MarkedProcess& client)
{
    // In line in a full zone, seen by the client's next poll.
    QJsonObject hold = resource(QStringLiteral("hold"));
    hold.insert(QStringLiteral("state"), 4);
    hold.insert(QStringLiteral("zone_id"), benchZone);
    m_sim.admin(QStringLiteral("resource"), hold);
    // Two poll periods leave room for a poll that sees the queued state before the machine turns
    // ready.
    QTest::qWait(userPollMs * 2);
    // Must be read before the machine turns ready, because the first poll logged after this number
    // is taken as the one that carried the ready record.
    const qint64 seq = lastPollSeq();
    m_sim.admin(QStringLiteral("resource"), resource(QStringLiteral("unhold")));
    m_sim.admin(QStringLiteral("resource"), resource(QStringLiteral("ready")));
    const ProcessMeter meter(client.pid());
    // Wall-clock time, not the monotonic clock of bareSpawnMs(), because the end point is compared
    // with a date and time from the simulator's log.
    const qint64 since = QDateTime::currentMSecsSinceEpoch();
    while (meter.childrenNamed(streamingClient).isEmpty()) {
        if (QDateTime::currentMSecsSinceEpoch() - since > launchTimeoutMs)
            return -1;
        QCoreApplication::processEvents();
        QTest::qSleep(1);
    }
    // Taken before the log is fetched, so the time of that request does not count as launch time.
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    const QJsonArray polls = m_sim.adminGet(QStringLiteral("requests?path=getuserinfo&since=%1").arg(seq))
                                 .value(QStringLiteral("requests"))
                                 .toArray();
    if (polls.isEmpty())
        return -1;
    // A poll logged at 10:00:00.120 and a process seen at 10:00:00.310 give 190 ms, which is below
    // the target of 300.
    const QDateTime answered = QDateTime::fromString(polls.first().toObject().value(QStringLiteral("time")).toString(),
                                                     Qt::ISODateWithMs);
    return double(started - answered.toMSecsSinceEpoch());
}

void LaunchBench::releaseMachine(const MarkedProcess& client)
{
    m_sim.admin(QStringLiteral("resource"), resource(QStringLiteral("release")));
    const ProcessMeter meter(client.pid());
    // The release's push makes the client end its streaming client; one that
    // stays is ended here so the next round starts without it.
    if (!QTest::qWaitFor([&meter] { return meter.childrenNamed(streamingClient).isEmpty(); }, 5000)) {
        for (const qint64 pid : meter.childrenNamed(streamingClient))
            ::kill(pid_t(pid), SIGKILL);
    }
    // Gives the client time to poll the released state before the next round puts the user in line
    // again.
    QTest::qWait(userPollMs * 2);
}

BenchFigure LaunchBench::measure()
{
    BenchFigure figure(QStringLiteral("ready record to the streaming client's process (automatic launch, "
                                      "beyond the poll's wait; the automatic launch delay is 0 ms)"),
                       BenchFigure::Compare::Difference, QStringLiteral("ms"),
                       BenchFigure::Target{300, true, BenchFigure::Judged::Client});
    // The client ends streaming clients by name, whoever started them: no
    // other run's may be running meanwhile.
    const StreamingClientLock lock(StreamingClientLock::Mode::Exclusive, 600000);
    // An empty figure is returned here and on the later early exits; it prints as not measured and
    // misses its target. The lock is declared before the client, so it is released only after the
    // client has been stopped.
    if (!lock.isLocked())
        return figure;
    m_sim.admin(QStringLiteral("reset"), {});
    const FreshHome home;
    MarkedProcess client;
    client.setEnvironment(home.environment());
    client.setWorkingDirectory(m_folder.path());
    if (!client.start(m_folder.client(), "1"))
        return figure;
    // The user poll runs once the login is complete.
    if (!QTest::qWaitFor([this] { return lastPollSeq() > 0; }, 30000))
        return figure;
    QTest::qWait(userPollMs * 2);
    for (int round = 0; round < m_setup.rounds; ++round) {
        const double anchor = bareSpawnMs();
        const double launched = launchOnce(client);
        if (launched >= 0)
            figure.add(launched, anchor);
        // Runs after a failed launch too, since the machine was still handed to the user and must
        // be given back.
        releaseMachine(client);
    }
    return figure;
}
