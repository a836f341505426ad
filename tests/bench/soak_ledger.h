#pragma once

#include "process_figures.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A soak run's figures over time and its verdict. Every sample is printed as
// one line. Memory and descriptors are judged at the quiet points between
// cycles (no streaming client, no request on its way, back on the home page),
// by their lowest value in a minute: a leak raises that floor, while a sample
// taken mid-cycle shows whatever the cycle holds at that moment.
// The verdict: the resident memory's floor in the last minute is less than
// `rssLimitPercent` above its floor in the minute after the warm-up, the
// descriptors' floor is no higher, and every cycle completed. Memory is not
// judged where resident memory says nothing about leaks (under
// AddressSanitizer, whose quarantine keeps freed memory; LeakSanitizer
// judges there).
class SoakLedger {
public:
    static constexpr double rssLimitPercent = 5.0;

    SoakLedger(double warmupMinutes, bool judgeRss);

    void sample(double minutes, const ProcessFigures& figures);
    void quietPoint(double minutes, const ProcessFigures& figures);
    void cycleDone();
    void cycleFailed(double minutes, const QString& what);
    // Prints the summary; true when the run passes.
    bool summarize() const;

private:
    struct Sample {
        double minutes = 0;
        ProcessFigures figures;
    };
    using Figure = std::function<qint64(const ProcessFigures&)>;

    // The lowest quiet-point value in [from, to); -1 when none was taken.
    qint64 floor(const Figure& figure, double from, double to) const;
    QString floorsPerMinute(const Figure& figure) const;
    double lastMinutes() const;
    void judgeMemory(QStringList& faults) const;
    void judgeDescriptors(QStringList& faults) const;
    void judgeCycles(QStringList& faults) const;

    double m_warmup;
    bool m_judgeRss;
    QList<Sample> m_samples;
    QList<Sample> m_quiet;
    int m_done = 0;
    QStringList m_failures;
};
