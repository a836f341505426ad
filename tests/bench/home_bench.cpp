/*
 * Runs the client and a bare anchor window side by side and fills two figures passed in by the
 * caller: peak resident memory, and processor time as a percentage of one core. A round resets the
 * simulator, starts both programs, waits until the simulator reports the user's push channel as
 * connected, lets the probes settle, and only then reads the meters. A round in which either
 * program does not come up adds nothing, so the figures may hold fewer rounds than were asked for.
 */
#include "home_bench.h"

#include "fresh_home.h"
#include "marked_process.h"
#include "process_meter.h"
#include "program_folder.h"
#include "sim_process.h"

#include <QJsonArray>
#include <QTest>

namespace {

constexpr qint64 benchUid = 10001;
constexpr int loginTimeoutMs = 30000;
// Every probe of the scenario has answered well within this time (the
// slowest echo takes a few hundred milliseconds, a time-out 5 s).
constexpr int probesSettleMs = 8000;

double mib(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace

HomeBench::HomeBench(const BenchSetup& setup, const ProgramFolder& folder, SimProcess& sim)
    : m_setup(setup)
    , m_folder(folder)
    , m_sim(sim)
{
}

bool HomeBench::waitForLogin(int timeoutMs)
{
    // Logged in, on the home page, and the push channel started after it.
    return QTest::qWaitFor(
        [this] {
            const QJsonArray users = m_sim.adminGet(QStringLiteral("state")).value(QStringLiteral("users")).toArray();
            for (const QJsonValue& user : users) {
                if (user.toObject().value(QStringLiteral("uid")).toInteger() == benchUid)
                    return user.toObject().value(QStringLiteral("push_connected")).toBool();
            }
            // A user the simulator does not list yet counts as not logged in, so the wait keeps
            // asking.
            return false;
        },
        timeoutMs);
}

void HomeBench::measure(BenchFigure& memory, BenchFigure& idle)
{
    for (int round = 0; round < m_setup.rounds; ++round) {
        m_sim.admin(QStringLiteral("reset"), {});
        // Declared before the processes so that they are destroyed after them: the programs are
        // stopped before their home folders are removed.
        const FreshHome anchorHome;
        const FreshHome clientHome;
        MarkedProcess anchor;
        anchor.setEnvironment(anchorHome.environment());
        MarkedProcess client;
        client.setEnvironment(clientHome.environment());
        client.setWorkingDirectory(m_folder.path());
        if (!anchor.start(m_setup.anchor, "1") || anchor.waitForMark("first-paint", 30000) < 0)
            continue;
        if (!client.start(m_folder.client(), "1") || !waitForLogin(loginTimeoutMs))
            continue;
        QTest::qWait(probesSettleMs);
        const ProcessMeter anchorMeter(anchor.pid());
        const ProcessMeter clientMeter(client.pid());
        memory.add(mib(clientMeter.peakResidentBytes()), mib(anchorMeter.peakResidentBytes()));
        const double anchorBefore = anchorMeter.cpuSeconds();
        const double clientBefore = clientMeter.cpuSeconds();
        QTest::qWait(m_setup.idleSeconds * 1000);
        // Turns processor seconds into a percentage of the stretch: 0.6 s used over 60 s is 1 %.
        const double share = 100.0 / m_setup.idleSeconds;
        idle.add((clientMeter.cpuSeconds() - clientBefore) * share, (anchorMeter.cpuSeconds() - anchorBefore) * share);
    }
}
