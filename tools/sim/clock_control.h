#pragma once

#include "envelope.h"

#include <QJsonObject>

class SimClock;

// The operator's hand on the simulated clock (/sim/clock and /sim/advance):
//   {"paused"?, "scale"? (preparation, queue and billing at once),
//    "prepare_scale"?, "queue_scale"?, "billing_scale"?, "calendar_scale"?}
//   {"minutes"}   every lane jumps ahead
class ClockControl {
public:
    static QJsonObject describe(const SimClock& clock);
    static ApiResult configure(SimClock& clock, const QJsonObject& args);
    static ApiResult advance(SimClock& clock, const QJsonObject& args);
};
