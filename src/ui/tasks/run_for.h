#pragma once

#include "ui/tasks/task_life.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace RunFor {
// Logs an exception that escaped a task: logPrefix + its text ("unknown"
// when it is no std::exception).
void logEscaped(const QString& logPrefix, const std::exception_ptr& error);

template <typename Fn> QCoro::Task<void> guarded(TaskLife life, QString logPrefix, Fn fn)
{
    // fn lives in this frame, so a lambda's captures outlive its coroutine.
    try {
        // Named before the co_await: g++ 12 destroys temporaries built inside
        // a co_await expression twice.
        const auto task = std::invoke(fn, life);
        co_await task;
    } catch (...) {
        logEscaped(logPrefix, std::current_exception());
    }
}
} // namespace RunFor

// Starts fn(TaskLife) (a coroutine; its result, if any, is dropped) for
// `context` and returns at its first wait; nobody keeps or awaits the task.
// fn checks life.alive() after each co_await and stops when the context is
// gone. An exception escaping fn is logged with logPrefix and goes no
// further: the window stays up. Nothing starts when the context is gone.
template <typename Fn>
requires std::invocable<Fn&, TaskLife>
void runFor(QObject* context, QString logPrefix, Fn fn)
{
    if (!context)
        return;
    const TaskLife life(context);
    RunFor::guarded(life, std::move(logPrefix), std::move(fn));
}

// The same for a member coroutine of the context: runFor(this, prefix, &Screen::load).
template <typename Context>
void runFor(Context* context, QString logPrefix, QCoro::Task<void> (Context::*member)(TaskLife))
{
    runFor(static_cast<QObject*>(context), std::move(logPrefix),
           [context, member](TaskLife life) { return (context->*member)(life); });
}
