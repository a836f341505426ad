/*
 * Collects a soak run's figures in two lists and turns them into a verdict. Timed samples are
 * printed as they come and set the run's length, while quiet points are only stored and supply the
 * floors that are judged. summarize() lets each judge add its faults to one list, and the run
 * passes only if that list stays empty, so the final sample has to be taken before it is called.
 */
#include "soak_ledger.h"

#include <algorithm>
#include <cstdio>

namespace {

qint64 rssOf(const ProcessFigures& figures)
{
    return figures.rssKb;
}

qint64 fdsOf(const ProcessFigures& figures)
{
    return figures.fds;
}

} // namespace

SoakLedger::SoakLedger(double warmupMinutes, bool judgeRss)
    : m_warmup(warmupMinutes)
    , m_judgeRss(judgeRss)
{
}

void SoakLedger::sample(double minutes, const ProcessFigures& figures)
{
    // The samples also mark the end of the run: lastMinutes() reads the time of the newest one.
    m_samples << Sample{minutes, figures};
    std::printf("%6.1f min  rss %7lld kB  fds %4d  threads %3d  timers %4d  objects %6d  cycles %d\n", minutes,
                figures.rssKb, figures.fds, figures.threads, figures.timers, figures.objects, m_done);
    std::fflush(stdout);
}

void SoakLedger::quietPoint(double minutes, const ProcessFigures& figures)
{
    m_quiet << Sample{minutes, figures};
}

void SoakLedger::cycleDone()
{
    ++m_done;
}

void SoakLedger::cycleFailed(double minutes, const QString& what)
{
    // Kept as well as printed, since a single entry here is enough to fail the run in
    // judgeCycles().
    m_failures << QStringLiteral("%1 min: %2").arg(minutes, 0, 'f', 1).arg(what);
    std::printf("%6.1f min  cycle failed: %s\n", minutes, qPrintable(what));
    std::fflush(stdout);
}

qint64 SoakLedger::floor(const Figure& figure, double from, double to) const
{
    // -1 stands for "nothing found yet", which works because real figures are not negative. The
    // range leaves out its end, so a point at exactly 2.0 belongs to minute 2 and not to minute 1.
    qint64 lowest = -1;
    for (const Sample& quiet : m_quiet) {
        if (quiet.minutes >= from && quiet.minutes < to)
            lowest = lowest < 0 ? figure(quiet.figures) : std::min(lowest, figure(quiet.figures));
    }
    return lowest;
}

QString SoakLedger::floorsPerMinute(const Figure& figure) const
{
    QStringList floors;
    // A run of 3.4 minutes gives the four entries 0 to 3; a minute without a quiet point shows as
    // -1.
    for (int minute = 0; minute < lastMinutes(); ++minute)
        floors << QString::number(floor(figure, minute, minute + 1));
    return floors.join(QLatin1Char(' '));
}

double SoakLedger::lastMinutes() const
{
    return m_samples.isEmpty() ? 0 : m_samples.last().minutes;
}

void SoakLedger::judgeMemory(QStringList& faults) const
{
    const qint64 first = floor(&rssOf, m_warmup, m_warmup + 1);
    // With the last sample at 30.2 minutes this covers 29.2 up to 31.2, so a quiet point taken at
    // the very time of that sample still counts.
    const qint64 last = floor(&rssOf, lastMinutes() - 1, lastMinutes() + 1);
    std::printf("rss (kB) at quiet points, lowest per minute: %s\n", qPrintable(floorsPerMinute(&rssOf)));
    // Zero is refused too: it is what an unreadable process status gives, and `first` is the
    // divisor below.
    if (first <= 0 || last <= 0) {
        faults << QStringLiteral("no quiet point for the memory");
        return;
    }
    // From 200000 kB, a last floor of 208000 is +4.00 % and passes; 210000 is +5.00 % and fails,
    // since reaching the limit is already a fault.
    const double growth = 100.0 * double(last - first) / double(first);
    std::printf("rss: %lld kB in the minute after warm-up, %lld kB in the last minute: %+.2f %% (limit %+.1f %%%s)\n",
                first, last, growth, rssLimitPercent, m_judgeRss ? "" : ", not judged under AddressSanitizer");
    if (m_judgeRss && growth >= rssLimitPercent)
        faults << QStringLiteral("resident memory grew by %1 %").arg(growth, 0, 'f', 2);
}

void SoakLedger::judgeDescriptors(QStringList& faults) const
{
    const qint64 first = floor(&fdsOf, m_warmup, m_warmup + 1);
    const qint64 last = floor(&fdsOf, lastMinutes() - 1, lastMinutes() + 1);
    std::printf("fds at quiet points, lowest per minute: %s\n", qPrintable(floorsPerMinute(&fdsOf)));
    if (first < 0 || last < 0) {
        faults << QStringLiteral("no quiet point for the descriptors");
        return;
    }
    std::printf("fds: %lld in the minute after warm-up, %lld in the last minute: drift %+lld\n", first, last,
                last - first);
    // There is no tolerance here: a floor going from 40 to 41 fails, while a fall to 39 passes.
    if (last > first)
        faults << QStringLiteral("open descriptors rose by %1").arg(last - first);
}

void SoakLedger::judgeCycles(QStringList& faults) const
{
    std::printf("cycles: %d done, %lld failed\n", m_done, qint64(m_failures.size()));
    for (const QString& failure : m_failures)
        std::printf("  failed at %s\n", qPrintable(failure));
    if (!m_failures.isEmpty())
        faults << QStringLiteral("%1 cycles failed").arg(m_failures.size());
    if (m_done == 0)
        faults << QStringLiteral("no cycle completed");
}

bool SoakLedger::summarize() const
{
    QStringList faults;
    // In a shorter run the first and last windows would overlap or miss their points. The other
    // judges still run, so the summary is printed in full.
    if (lastMinutes() < m_warmup + 1)
        faults << QStringLiteral("the run ended within a minute of the warm-up");
    judgeMemory(faults);
    judgeDescriptors(faults);
    // Threads, timers and objects are shown for the reader only and add no fault.
    if (m_samples.size() > 1) {
        const ProcessFigures& start = m_samples.first().figures;
        const ProcessFigures& end = m_samples.last().figures;
        std::printf("samples from start to end: threads %d -> %d, timers %d -> %d, objects %d -> %d\n", start.threads,
                    end.threads, start.timers, end.timers, start.objects, end.objects);
    }
    judgeCycles(faults);
    if (faults.isEmpty())
        std::printf("PASS\n");
    else
        std::printf("FAIL: %s\n", qPrintable(faults.join(QStringLiteral("; "))));
    std::fflush(stdout);
    return faults.isEmpty();
}
