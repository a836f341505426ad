#pragma once

#include <QColor>

// Delay values are whole milliseconds; two values are not delays.
inline constexpr int unmeasuredDelay = 99999; // never measured, failed or timed out
inline constexpr int pendingDelay = 99998;    // a probe runs, or the zone has no probe address

enum class DelayClass { None, Low, Middle, High };

// The class a delay is shown in; negative delays count as low.
DelayClass delayClass(int delay);

// The colour of the delay's class.
QColor getNetworkStyle(int delay);
