/*
 * Limits or delays actions with single-shot timers, which need a running event loop to fire.
 */
#include "core/helpers/throttle.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

bool& lock()
{
    static bool held = false;
    return held;
}

constexpr int debounceMs = 500;

} // namespace

void throttle(std::function<void()> action, int lockMs)
{
    // A call made during the lock is dropped, not queued.
    if (lock())
        return;
    // Taken before the action runs, so a throttled call from inside it is dropped too; the lock
    // time starts once the action returns.
    lock() = true;
    action();
    QTimer::singleShot(lockMs, QCoreApplication::instance(), [] { lock() = false; });
}

void debounce2(std::function<void()> action)
{
    QTimer::singleShot(debounceMs, QCoreApplication::instance(), std::move(action));
}

bool throttleLocked()
{
    return lock();
}
