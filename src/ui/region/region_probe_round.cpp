/*
 * Measures zone delays in rounds. start() opens a round, startProbe() launches a LatencyProbe for
 * a record, and its answer comes back through onAnswer(), which reports it and settles its slot. A
 * slot also settles without an answer when its probe object is destroyed. The round number travels
 * with each callback, so that a late answer can be told from a current one.
 */
#include "ui/region/region_probe_round.h"

#include "core/flow/delay_style.h"
#include "core/log/log.h"

#include <QUrl>

namespace {

bool isProbeAddress(const QUrl& address)
{
    const QString scheme = address.scheme();
    return address.isValid() && !address.host().isEmpty()
        && (scheme == QLatin1String("ws") || scheme == QLatin1String("wss"));
}

} // namespace

RegionProbeRound::RegionProbeRound(QObject* parent, int probeTimeoutMs)
    : QObject(parent)
    , m_timeoutMs(probeTimeoutMs)
{
}

bool RegionProbeRound::start(const QList<RegionRules::ProbeStart>& starts)
{
    const int round = m_round.start(int(starts.size()));
    if (round == 0)
        return false;
    // Set before the probes start: a record without an address answers inside startProbe(), and
    // onAnswer() drops answers whose round is not m_current.
    m_current = round;
    Q_EMIT progressChanged(m_round.inProgress());
    for (int index = 0; index < starts.size(); ++index) {
        // With three records and a bad address at index 1, record 0 is probed, slots 1 and 2 are
        // settled at once, and start() still returns true.
        if (startProbe(round, index, starts.at(index)))
            continue;
        // The rest of this round is never measured, so it cannot hold it open.
        for (int rest = index; rest < starts.size(); ++rest)
            settle(round, rest);
        break;
    }
    return true;
}

bool RegionProbeRound::startProbe(int round, int index, const RegionRules::ProbeStart& probe)
{
    Q_EMIT probeStarted(probe.alias);
    if (probe.address.isEmpty()) {
        // No probe address: pending, and nothing to wait for.
        onAnswer(round, index, probe.alias, pendingDelay, probe.record);
        return true;
    }
    const QUrl address = probeAddress(probe.address, probe.alias);
    if (!isProbeAddress(address)) {
        Log::error(QStringLiteral("speedTest region err ") + QStringLiteral("not a probe address: ") + probe.address);
        return false;
    }
    auto* latency = new LatencyProbe(
        probe.alias, probe.record, this,
        [this, round, index](const QString& alias, int delay, const QJsonObject& record) {
            onAnswer(round, index, alias, delay, record);
        },
        m_timeoutMs);
    // A probe ends after its answer, or without one when the echo goes quiet.
    connect(latency, &QObject::destroyed, this, [this, round, index] { settle(round, index); });
    latency->start(address);
    return true;
}

void RegionProbeRound::onAnswer(int round, int index, const QString& alias, int delay, const QJsonObject& record)
{
    if (round != m_current)
        return;
    Q_EMIT probeAnswered(alias, delay, record);
    settle(round, index);
}

void RegionProbeRound::settle(int round, int index)
{
    // A slot may settle twice, by its answer and by its probe's end, so progressChanged(false)
    // goes out only on the step that ends the round.
    const bool wasInProgress = m_round.inProgress();
    m_round.answer(round, index);
    if (wasInProgress && !m_round.inProgress())
        Q_EMIT progressChanged(false);
}
