/*
 * Runs the registered test classes one after another in a single process and turns their results
 * into one exit status. The registry fills during static initialization, before main starts; main
 * then splits the arguments into class names and QtTest options, runs the chosen classes and calls
 * the finishers last.
 */
#include "test_registry.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

std::vector<TestEntry>& testRegistry()
{
    // Built on first call, so registrars in other source files can push into it whatever order
    // their static initializers run in.
    static std::vector<TestEntry> entries;
    return entries;
}

namespace {

// Arguments that name a registered class select it; the rest go to QtTest.
QStringList selectedClasses(QStringList& qtArgs)
{
    QStringList selected;
    QStringList rest;
    for (const QString& arg : std::as_const(qtArgs)) {
        bool isClass = false;
        for (const TestEntry& e : testRegistry())
            isClass = isClass || arg == QLatin1String(e.name);
        (isClass ? selected : rest) << arg;
    }
    qtArgs = rest;
    return selected;
}

} // namespace

int main(int argc, char** argv)
{
    // Tests never touch the real user's preference or data folders.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("halvane-tests"));
    QApplication::setApplicationName(QStringLiteral("halvane-tests"));

    QStringList args = QApplication::arguments();
    // The program name is set aside so it can't match a class, then put back because qExec expects
    // it as the first argument.
    const QString program = args.takeFirst();
    const QStringList selected = selectedClasses(args);
    args.prepend(program);

    int failures = 0;
    for (const TestEntry& entry : testRegistry()) {
        if (!selected.isEmpty() && !selected.contains(QLatin1String(entry.name)))
            continue;
        std::unique_ptr<QObject> test = entry.make();
        // Each class is destroyed before the next one is made; qExec returns its number of
        // failures.
        failures += QTest::qExec(test.get(), args);
    }
    for (const std::function<void()>& finish : testFinishers())
        finish();
    return failures == 0 ? 0 : 1;
}
