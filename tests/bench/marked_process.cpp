/*
 * Wraps a QProcess so that the start-up marks a program writes to stderr can be waited for and
 * read by phase. start() sets the switch in the environment and notes the spawn time; readErrors()
 * then gathers stderr, splits it into lines and stores the marks. It is called both from the ready
 * signal and directly by the waiting methods, with m_pending carrying an unfinished line from one
 * call to the next. Destroying the object stops the program.
 */
#include "marked_process.h"

#include <QTest>

#include <ctime>

MarkedProcess::MarkedProcess(QObject* parent)
    : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Output that nobody reads is discarded, so it can neither pile up in memory nor fill a pipe.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::readyReadStandardError, this, &MarkedProcess::readErrors);
}

MarkedProcess::~MarkedProcess()
{
    stop();
}

void MarkedProcess::setEnvironment(const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
}

void MarkedProcess::setWorkingDirectory(const QString& folder)
{
    m_process.setWorkingDirectory(folder);
}

qint64 MarkedProcess::monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool MarkedProcess::start(const QString& program, const QByteArray& marks)
{
    QProcessEnvironment environment = m_process.processEnvironment();
    // An empty environment stands for the inherited one. Inserting the switch into it directly
    // would start the program with that single variable and without PATH or HOME.
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HALVANE_STARTUP_MARKS"), QString::fromLatin1(marks));
    m_process.setProcessEnvironment(environment);
    m_marks.clear();
    m_pending.clear();
    m_spawnNs = monotonicNs();
    m_process.start(program, {});
    return m_process.waitForStarted(10000);
}

void MarkedProcess::readErrors()
{
    m_pending += m_process.readAllStandardError();
    qsizetype end = 0;
    // Only complete lines are parsed. If "HALVANE_MARK first-paint 12" arrives first and "34" with
    // a newline later, the mark is stored once, as 1234.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 && fields.at(0) == "HALVANE_MARK")
            m_marks.append({fields.at(1), fields.at(2).toLongLong()});
    }
}

qint64 MarkedProcess::markTime(const QByteArray& phase) const
{
    // If a phase was reported more than once, its first time is the one returned.
    for (const Mark& mark : m_marks) {
        if (mark.first == phase)
            return mark.second;
    }
    return -1;
}

qint64 MarkedProcess::waitForMark(const QByteArray& phase, int timeoutMs)
{
    const bool seen = QTest::qWaitFor(
        [this, &phase] {
            // The wait also ends when the program exits, so a crash does not use up the whole
            // timeout; markTime() then still returns -1 for a phase that was not reached.
            readErrors();
            return markTime(phase) >= 0 || m_process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    readErrors();
    return seen ? markTime(phase) : -1;
}

bool MarkedProcess::waitForExit(int timeoutMs)
{
    // The state is checked first because waitForFinished() returns false for a process that has
    // already ended.
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    readErrors();
    return ended;
}

void MarkedProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}
