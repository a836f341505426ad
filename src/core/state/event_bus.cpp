#include "core/state/event_bus.h"

EventBus& EventBus::instance()
{
    static EventBus bus;
    return bus;
}

void EventBus::subscribe(const QString& name, Handler handler)
{
    for (auto& entry : m_handlers) {
        if (entry.first == name) {
            entry.second = std::move(handler);
            return;
        }
    }
    m_handlers.emplace_back(name, std::move(handler));
}

void EventBus::publish(const QString& topic, const QVariant& data)
{
    // A handler may subscribe while being called: deliver to the handlers of now.
    const auto handlers = m_handlers;
    for (const auto& entry : handlers)
        entry.second(topic, data);
}
