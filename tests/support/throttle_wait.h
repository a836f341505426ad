#pragma once

#include "core/helpers/throttle.h"

#include <QTest>

// Waits until the program-wide throttle lets the next action through. The lock
// is one for the whole process, so an earlier test may still hold it.
// Returns false if it stays locked for `timeoutMs`.
[[nodiscard]] inline bool waitForThrottle(int timeoutMs = 5000)
{
    return QTest::qWaitFor([] { return !throttleLocked(); }, timeoutMs);
}
