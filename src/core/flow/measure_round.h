#pragma once

#include <QSet>
#include <QString>

// The zone page's measurement rounds. A round is in progress while any probe
// it started has not answered; a zone without probe address answers at once
// with the pending delay, so the delays map alone cannot tell. Probes are
// named by their place in the round; answers carry their round, so a late
// answer of an earlier round changes nothing.
class MeasureRound {
public:
    // Starts a round of `probeCount` probes, numbered from 0. Returns the
    // round's number (from 1), or 0 without starting anything while a round
    // is in progress. A round of no probes is over at once.
    int start(int probeCount);

    // Probe `probe` of `round` answered; later answers of the same probe
    // (a late echo after a time-out) change nothing.
    void answer(int round, int probe);

    bool inProgress() const { return !m_waiting.isEmpty(); }

    // The re-measure button: "测速中..." during a round, else "重新测速".
    QString buttonText() const;

private:
    int m_round = 0;
    QSet<int> m_waiting;
};
