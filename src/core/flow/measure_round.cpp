/*
 * Keeps the unanswered probes of the current round in a set: start(3) waits for 0, 1 and 2, and
 * the round ends once answer() has removed them.
 */
#include "core/flow/measure_round.h"

int MeasureRound::start(int probeCount)
{
    if (inProgress())
        return 0;
    ++m_round;
    for (int probe = 0; probe < probeCount; ++probe)
        m_waiting.insert(probe);
    return m_round;
}

void MeasureRound::answer(int round, int probe)
{
    if (round == m_round)
        m_waiting.remove(probe);
}

QString MeasureRound::buttonText() const
{
    return inProgress() ? QStringLiteral("测速中...") : QStringLiteral("重新测速");
}
