#pragma once

#include <QObject>
#include <QPointer>

// What a task started by runFor knows of its context object: whether it still
// lives. A task checks it after every co_await that resumes it, before it
// touches the context again.
class TaskLife {
public:
    explicit TaskLife(QObject* context)
        : m_context(context)
    {
    }

    bool alive() const { return !m_context.isNull(); }

private:
    QPointer<QObject> m_context;
};
