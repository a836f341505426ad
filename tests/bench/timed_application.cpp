#include "timed_application.h"

#include <QMetaEnum>

#include <ctime>

namespace {

constexpr double listedMs = 0.2;

// The processor time of this thread: a delivery that the machine interrupts
// to run other programs does not count the time it waited.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

TimedApplication::TimedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TimedApplication::notify(QObject* receiver, QEvent* event)
{
    // Only the outermost delivery is the loop's; inner ones are part of it.
    if (m_depth > 0)
        return QApplication::notify(receiver, event);
    // The receiver may be gone once the event is delivered (a deferred delete).
    const char* className = receiver->metaObject()->className();
    const QString name = receiver->objectName();
    const QEvent::Type type = event->type();
    ++m_depth;
    const qint64 started = threadCpuNs();
    const bool done = QApplication::notify(receiver, event);
    const double ms = double(threadCpuNs() - started) / 1e6;
    --m_depth;
    note(ms, className, name, type);
    return done;
}

void TimedApplication::clear()
{
    m_work.clear();
    m_workMs = 0;
    m_mostWork.clear();
    m_mostWorkMs = 0;
}

void TimedApplication::turnCame()
{
    if (m_workMs > m_mostWorkMs) {
        m_mostWorkMs = m_workMs;
        m_mostWork = m_work;
    }
    m_workMs = 0;
    m_work.clear();
}

void TimedApplication::note(double ms, const char* className, const QString& name, QEvent::Type type)
{
    m_workMs += ms;
    if (ms < listedMs)
        return;
    const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    m_work.append(Delivery{ms,
                           QStringLiteral("%1 to %2 \"%3\"")
                               .arg(QString::fromLatin1(key ? key : "event"), QString::fromLatin1(className), name)});
}
