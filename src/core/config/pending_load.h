#pragma once

#include <QObject>

// One configuration load in flight. Callers that arrive while it runs await
// finished() instead of starting a load of their own.
class PendingLoad : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void finish(bool succeeded);
    bool succeeded() const { return m_succeeded; }

Q_SIGNALS:
    void finished();

private:
    bool m_succeeded = false;
};
