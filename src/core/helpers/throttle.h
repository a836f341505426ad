#pragma once

#include <functional>

// Runs `action` at once unless any throttled action ran within its lock time;
// one lock is shared by every throttled action of the process.
void throttle(std::function<void()> action, int lockMs);

// Runs `action` 500 ms later. Calls are not merged: each runs on its own timer.
void debounce2(std::function<void()> action);

// Whether the shared throttle lock is held right now.
bool throttleLocked();
