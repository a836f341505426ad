#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

// Publish/subscribe between screens and facilities. One handler per name;
// every handler receives every message, in order of first subscription, and
// tests the topic itself.
class EventBus {
public:
    using Handler = std::function<void(const QString& topic, const QVariant& data)>;

    static EventBus& instance();

    void subscribe(const QString& name, Handler handler);
    void publish(const QString& topic, const QVariant& data);

private:
    std::vector<std::pair<QString, Handler>> m_handlers;
};
