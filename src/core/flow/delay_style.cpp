/*
 * Sorts a delay into a class and gives each class a fixed colour; getNetworkStyle() goes through
 * delayClass(), so the limits live in one place.
 */
#include "core/flow/delay_style.h"

DelayClass delayClass(int delay)
{
    // Must come before the range checks: both markers lie far above 60 and would otherwise show as
    // High.
    if (delay == unmeasuredDelay || delay == pendingDelay)
        return DelayClass::None;
    if (delay <= 30)
        return DelayClass::Low;
    if (delay <= 60)
        return DelayClass::Middle;
    return DelayClass::High;
}

QColor getNetworkStyle(int delay)
{
    switch (delayClass(delay)) {
    case DelayClass::None:
        return QColor::fromRgba(0xFF969696);
    case DelayClass::Low:
        return QColor::fromRgba(0xFF38D0AF);
    case DelayClass::Middle:
        return QColor::fromRgba(0xFFFF8800);
    case DelayClass::High:
        return QColor::fromRgba(0xFFFF0000);
    }
    return QColor::fromRgba(0xFF969696);
}
