/*
 * Checks how runFor ties a coroutine task to a context object. A task starts inside the call, runs
 * up to its first wait and is resumed by the event loop; after a wait it asks its TaskLife whether
 * the context still exists before touching it. The tests cover a live, a deleted and a null
 * context, and exceptions leaving the task.
 */
#include "test_registry.h"

#include "ui/tasks/run_for.h"

#include <QCoroTimer>
#include <QTest>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

// How far a task got; held by the task's lambda, so it also shows that the
// lambda's captures outlive the coroutine.
struct Steps {
    // "resumed" is set before the life check and "finished" after it, so resumed without finished
    // means the task woke up and found its context gone.
    bool started = false;
    bool resumed = false;
    bool finished = false;
};

// A task that waits once and then works on its context.
auto waitingTask(std::shared_ptr<Steps> steps)
{
    return [steps](TaskLife life) -> QCoro::Task<void> {
        steps->started = true;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        steps->resumed = true;
        if (!life.alive())
            co_return;
        steps->finished = true;
    };
}

class Counter : public QObject {
public:
    QCoro::Task<void> count(TaskLife life)
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // The check must come before the member is touched, since the object may have been deleted
        // during the wait.
        if (!life.alive())
            co_return;
        ++counted;
    }
    int counted = 0;
};

} // namespace

class RunForTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLiveContextRunsTheTaskToItsEnd()
    {
        QObject context;
        const auto steps = std::make_shared<Steps>();
        runFor(&context, QStringLiteral("test err "), waitingTask(steps));
        QVERIFY(steps->started);
        // Nothing has run the event loop yet, so the task must still be at its wait.
        QVERIFY(!steps->resumed);
        QTRY_VERIFY(steps->finished);
    }

    void aMemberTaskOfTheContextRuns()
    {
        Counter counter;
        // A member function pointer is called on the context itself.
        runFor(&counter, QStringLiteral("test err "), &Counter::count);
        QTRY_COMPARE(counter.counted, 1);
    }

    void aContextDeletedDuringAWaitEndsTheTask()
    {
        auto context = std::make_unique<QObject>();
        const auto steps = std::make_shared<Steps>();
        runFor(context.get(), QStringLiteral("test err "), waitingTask(steps));
        // Deleted before the event loop can resume the task, so the deletion always falls within
        // the wait.
        context.reset();
        QTRY_VERIFY(steps->resumed);
        QVERIFY(!steps->finished);
    }

    void noContextStartsNothing()
    {
        const auto steps = std::make_shared<Steps>();
        runFor(nullptr, QStringLiteral("test err "), waitingTask(steps));
        // Much longer than the task's 1 ms wait, so a late start would show too.
        QTest::qWait(20);
        QVERIFY(!steps->started);
    }

    // Whatever escapes the task, before its first wait or after one, is
    // logged with the prefix and stops there.
    void anEscapingExceptionIsLoggedWithThePrefix_data()
    {
        QTest::addColumn<bool>("afterAWait");
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("logged");
        QTest::newRow("std::exception at once") << false << true << QStringLiteral("load err boom");
        QTest::newRow("std::exception after a wait") << true << true << QStringLiteral("load err boom");
        QTest::newRow("anything else after a wait") << true << false << QStringLiteral("load err unknown");
    }
    void anEscapingExceptionIsLoggedWithThePrefix()
    {
        QFETCH(bool, afterAWait);
        QFETCH(bool, standard);
        QFETCH(QString, logged);
        // Must be installed before the task runs; QTest fails the test if the message never comes.
        // The prefix "load err " and the text "boom" give "error {info: load err boom}".
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("error {info: %1}").arg(logged)));
        QObject context;
        const auto thrown = std::make_shared<bool>(false);
        runFor(&context, QStringLiteral("load err "), [thrown, afterAWait, standard](TaskLife) -> QCoro::Task<void> {
            if (afterAWait)
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            *thrown = true;
            if (standard)
                throw std::runtime_error("boom");
            // An int has no what() text, so the log says "unknown".
            throw 7;
        });
        // The log line is written in the same call that throws.
        QTRY_VERIFY(*thrown);
    }
};

HALVANE_TEST(RunForTest);
#include "tst_run_for.moc"
