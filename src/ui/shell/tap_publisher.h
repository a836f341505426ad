#pragma once

#include <QObject>

// Publishes every press anywhere in the window as "tap" on the event bus,
// before the press reaches the screens. Installed on the application.
class TapPublisher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
