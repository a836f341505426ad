#include "timed_application.h"

#include <QElapsedTimer>
#include <QMetaEnum>

namespace {

constexpr double listedMs = 0.2;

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
    QElapsedTimer clock;
    clock.start();
    const bool done = QApplication::notify(receiver, event);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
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
