#include "ui/shell/tap_publisher.h"

#include "core/state/bus_names.h"
#include "core/state/event_bus.h"

#include <QEvent>

bool TapPublisher::eventFilter(QObject* watched, QEvent* event)
{
    // Counted at the window, which sees each press once; widgets may see it
    // several times as it propagates to their parents.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType())
        EventBus::instance().publish(BusTopic::tap, QStringLiteral("0"));
    return QObject::eventFilter(watched, event);
}
