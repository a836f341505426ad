/*
 * Measures how far the client's latency probe strays from a line whose delay is known. For each
 * delay, measure() first tells the simulator how much to add, then runs measurePair() once a
 * round, which lets the probe and a bare WebSocket work the same endpoint inside one event-loop
 * wait. A pair counts only when both have answered, and each delay ends up as one figure of probe
 * values beside true ones.
 */
#include "probe_bench.h"

#include "sim_process.h"

#include "net/probe/latency_probe.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWebSocket>

namespace {

constexpr int benchZone = 101;
constexpr int benchCarrier = 1;
constexpr int timedReplies = 5;
constexpr int answerTimeoutMs = 10000;

} // namespace

ProbeBench::ProbeBench(SimProcess& sim, int rounds)
    : m_sim(sim)
    , m_rounds(rounds)
{
}

QString ProbeBench::echoAddress() const
{
    return QStringLiteral("ws://127.0.0.1:%1/echo/%2/%3").arg(m_sim.echo()).arg(benchZone).arg(benchCarrier);
}

ProbeBench::Pair ProbeBench::measurePair() const
{
    // The bare socket and the probe talk to the endpoint at the same time,
    // so the machine's load of the moment is in both figures alike.
    int probed = -1;
    // Declared after `probed`, which the callback writes by reference, so it is destroyed before
    // that variable.
    QObject context;
    testSdWs(echoAddress(), QStringLiteral("bench"), QJsonObject(), &context,
             [&probed](const QString&, int measured, const QJsonObject&) { probed = measured; });
    QWebSocket socket;
    QElapsedTimer clock;
    qint64 sentNs = 0;
    qint64 fastestNs = -1;
    int replies = 0;
    QObject::connect(&socket, &QWebSocket::connected, &socket, [&] {
        clock.start();
        sentNs = clock.nsecsElapsed();
        socket.sendTextMessage(QStringLiteral("1"));
    });
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [&] {
        const qint64 now = clock.nsecsElapsed();
        // The first reply only opens the line, as for the probe.
        if (replies > 0 && (fastestNs < 0 || now - sentNs < fastestNs))
            fastestNs = now - sentNs;
        // Six replies arrive in all: the first is not timed, replies two to six are, and the sixth
        // raises the count to 6, above 5, so nothing more is sent.
        if (++replies > timedReplies)
            return;
        sentNs = clock.nsecsElapsed();
        socket.sendTextMessage(QStringLiteral("1"));
    });
    socket.open(QUrl(echoAddress()));
    const bool done = QTest::qWaitFor([&replies, &probed] { return replies > timedReplies && probed >= 0; },
                                      answerTimeoutMs);
    socket.close();
    if (!done)
        return {};
    // Dividing by 2e6 both halves the round trip and turns nanoseconds into milliseconds:
    // 40,000,000 ns becomes 20.0 ms one way.
    return {double(probed), double(fastestNs) / 2e6};
}

QList<BenchFigure> ProbeBench::measure(const QList<int>& oneWayMs)
{
    QList<BenchFigure> figures;
    for (const int delay : oneWayMs) {
        // The endpoint is given the delay of the whole round trip, so 20 ms each way is sent as
        // 40. It is set before the rounds that depend on it.
        m_sim.admin(QStringLiteral("echo"),
                    {{QStringLiteral("zone_id"), benchZone},
                     {QStringLiteral("operator"), benchCarrier},
                     {QStringLiteral("rtt_ms"), 2 * delay}});
        BenchFigure figure(
            QStringLiteral("probe figure against the true one-way delay, echo adding %1 ms each way").arg(delay),
            BenchFigure::Compare::Difference, QStringLiteral("ms"),
            BenchFigure::Target{1.0, false, BenchFigure::Judged::Size}, 2);
        for (int round = 0; round < m_rounds; ++round) {
            // A failed pair keeps -1 in both fields and is left out, so a figure may hold fewer
            // values than there were rounds.
            const Pair pair = measurePair();
            if (pair.trueMs >= 0)
                figure.add(pair.probeMs, pair.trueMs);
        }
        figures.append(figure);
    }
    return figures;
}
