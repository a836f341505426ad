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

double ProbeBench::bareOneWayMs() const
{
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
        if (++replies > timedReplies)
            return;
        sentNs = clock.nsecsElapsed();
        socket.sendTextMessage(QStringLiteral("1"));
    });
    socket.open(QUrl(echoAddress()));
    const bool done = QTest::qWaitFor([&replies] { return replies > timedReplies; }, answerTimeoutMs);
    socket.close();
    return done ? double(fastestNs) / 2e6 : -1;
}

double ProbeBench::probeMs() const
{
    int delay = -1;
    QObject context;
    testSdWs(echoAddress(), QStringLiteral("bench"), QJsonObject(), &context,
             [&delay](const QString&, int measured, const QJsonObject&) { delay = measured; });
    return QTest::qWaitFor([&delay] { return delay >= 0; }, answerTimeoutMs) ? double(delay) : -1;
}

QList<BenchFigure> ProbeBench::measure(const QList<int>& oneWayMs)
{
    QList<BenchFigure> figures;
    for (const int delay : oneWayMs) {
        m_sim.admin(QStringLiteral("echo"),
                    {{QStringLiteral("zone_id"), benchZone},
                     {QStringLiteral("operator"), benchCarrier},
                     {QStringLiteral("rtt_ms"), 2 * delay}});
        BenchFigure figure(
            QStringLiteral("probe figure against the true one-way delay, echo adding %1 ms each way").arg(delay),
            BenchFigure::Compare::Difference, QStringLiteral("ms"),
            BenchFigure::Target{1.0, false, BenchFigure::Judged::Size}, 2);
        for (int round = 0; round < m_rounds; ++round) {
            const double trueDelay = bareOneWayMs();
            const double probed = probeMs();
            if (trueDelay >= 0 && probed >= 0)
                figure.add(probed, trueDelay);
        }
        figures.append(figure);
    }
    return figures;
}
