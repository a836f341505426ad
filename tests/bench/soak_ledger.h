#pragma once

#include "process_figures.h"

#include <QList>
#include <QString>

// A soak run's figures over time and its verdict. Every sample is printed as
// one line; descriptor counts are also taken at the quiet points between
// cycles (no streaming client, no request on its way), where a leak shows as
// a rising floor rather than as the ups and downs of open connections.
// The verdict: resident memory grows by less than `rssLimitPercent` from the
// first sample after the warm-up to the last, the descriptors' floor in the
// last minute is no higher than in the first minute after the warm-up, and
// every cycle completed. Memory is not judged where resident memory says
// nothing about leaks (under AddressSanitizer, whose quarantine keeps freed
// memory; LeakSanitizer judges there).
class SoakLedger {
public:
    static constexpr double rssLimitPercent = 5.0;

    SoakLedger(double warmupMinutes, bool judgeRss);

    void sample(double minutes, const ProcessFigures& figures);
    void quietPoint(double minutes, int fds);
    void cycleDone();
    void cycleFailed(double minutes, const QString& what);
    // Prints the summary; true when the run passes.
    bool summarize() const;

private:
    struct Sample {
        double minutes = 0;
        ProcessFigures figures;
    };
    struct Quiet {
        double minutes = 0;
        int fds = 0;
    };

    const Sample* firstAfterWarmup() const;
    // The lowest quiet-point count in [from, to); -1 when none was taken.
    int fdFloor(double from, double to) const;

    double m_warmup;
    bool m_judgeRss;
    QList<Sample> m_samples;
    QList<Quiet> m_quiet;
    int m_done = 0;
    QStringList m_failures;
};
