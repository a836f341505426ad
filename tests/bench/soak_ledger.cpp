#include "soak_ledger.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

SoakLedger::SoakLedger(double warmupMinutes, bool judgeRss)
    : m_warmup(warmupMinutes)
    , m_judgeRss(judgeRss)
{
}

void SoakLedger::sample(double minutes, const ProcessFigures& figures)
{
    m_samples << Sample{minutes, figures};
    std::printf("%6.1f min  rss %7lld kB  fds %4d  threads %3d  timers %4d  objects %6d  cycles %d\n", minutes,
                figures.rssKb, figures.fds, figures.threads, figures.timers, figures.objects, m_done);
    std::fflush(stdout);
}

void SoakLedger::quietPoint(double minutes, int fds)
{
    m_quiet << Quiet{minutes, fds};
}

void SoakLedger::cycleDone()
{
    ++m_done;
}

void SoakLedger::cycleFailed(double minutes, const QString& what)
{
    m_failures << QStringLiteral("%1 min: %2").arg(minutes, 0, 'f', 1).arg(what);
    std::printf("%6.1f min  cycle failed: %s\n", minutes, qPrintable(what));
    std::fflush(stdout);
}

const SoakLedger::Sample* SoakLedger::firstAfterWarmup() const
{
    for (const Sample& s : m_samples) {
        if (s.minutes >= m_warmup)
            return &s;
    }
    return nullptr;
}

int SoakLedger::fdFloor(double from, double to) const
{
    int floor = -1;
    for (const Quiet& q : m_quiet) {
        if (q.minutes >= from && q.minutes < to)
            floor = floor < 0 ? q.fds : std::min(floor, q.fds);
    }
    return floor;
}

bool SoakLedger::summarize() const
{
    const Sample* base = firstAfterWarmup();
    if (!base || m_samples.size() < 2 || base == &m_samples.last()) {
        std::printf("FAIL: the run ended before a sample after the %.1f-minute warm-up\n", m_warmup);
        return false;
    }
    const Sample& last = m_samples.last();
    QStringList faults;

    const double growth = 100.0 * double(last.figures.rssKb - base->figures.rssKb) / double(base->figures.rssKb);
    std::printf("rss: %lld kB at %.1f min (after warm-up), %lld kB at %.1f min: %+.2f %% (limit %+.1f %%%s)\n",
                base->figures.rssKb, base->minutes, last.figures.rssKb, last.minutes, growth, rssLimitPercent,
                m_judgeRss ? "" : ", not judged under AddressSanitizer");
    if (m_judgeRss && growth >= rssLimitPercent)
        faults << QStringLiteral("resident memory grew by %1 %").arg(growth, 0, 'f', 2);

    const int firstFloor = fdFloor(m_warmup, m_warmup + 1);
    const int lastFloor = fdFloor(last.minutes - 1, last.minutes + 1);
    if (firstFloor < 0 || lastFloor < 0) {
        faults << QStringLiteral("no quiet point for the descriptors");
    } else {
        std::printf("fds at quiet points: floor %d in the minute after warm-up, %d in the last minute: drift %+d\n",
                    firstFloor, lastFloor, lastFloor - firstFloor);
        if (lastFloor > firstFloor)
            faults << QStringLiteral("open descriptors rose by %1").arg(lastFloor - firstFloor);
    }
    QStringList floors;
    for (int minute = 0; double(minute) < last.minutes; ++minute)
        floors << QString::number(fdFloor(minute, minute + 1));
    std::printf("fds at quiet points, lowest per minute: %s\n", qPrintable(floors.join(QLatin1Char(' '))));
    std::printf("fds (samples) %d -> %d, threads %d -> %d, timers %d -> %d, objects %d -> %d\n", base->figures.fds,
                last.figures.fds, base->figures.threads, last.figures.threads, base->figures.timers,
                last.figures.timers, base->figures.objects, last.figures.objects);

    std::printf("cycles: %d done, %lld failed\n", m_done, qint64(m_failures.size()));
    for (const QString& failure : m_failures)
        std::printf("  failed at %s\n", qPrintable(failure));
    if (!m_failures.isEmpty())
        faults << QStringLiteral("%1 cycles failed").arg(m_failures.size());
    if (m_done == 0)
        faults << QStringLiteral("no cycle completed");

    if (faults.isEmpty())
        std::printf("PASS\n");
    else
        std::printf("FAIL: %s\n", qPrintable(faults.join(QStringLiteral("; "))));
    std::fflush(stdout);
    return faults.isEmpty();
}
