/*
 * Checks killing by image name against real processes. Copies of the system's sleep program run
 * under names made for this test, so the killer can be let loose without touching anything else on
 * the machine. One test expects all instances of a name to die while a differently named one lives
 * on; the other expects an error when the name matches nothing.
 */
#include "platform/process_killer.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A copy of `sleep` under a name of its own, so the test ends only its own processes.
QString copySleeper(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    // QFile::copy() does not overwrite, so an existing file of that name also ends in the null
    // string the caller checks for.
    if (!QFile::copy(QStringLiteral("/bin/sleep"), path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

std::unique_ptr<QProcess> startSleeper(const QString& path)
{
    auto process = std::make_unique<QProcess>();
    // Sixty seconds is far longer than the test's waits, yet a process left behind still ends by
    // itself.
    process->start(path, {QStringLiteral("60")});
    process->waitForStarted();
    return process;
}

} // namespace

class ProcessKillerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endsEveryInstanceOfTheImageAndNothingElse()
    {
        QTemporaryDir dir;
        // With process id 4321 the copies are HvKill4321 and HvKeep4321, so parallel runs of the
        // test do not kill each other's sleepers.
        const QString tag = QString::number(QCoreApplication::applicationPid());
        const QString target = copySleeper(dir, QStringLiteral("HvKill") + tag);
        const QString bystander = copySleeper(dir, QStringLiteral("HvKeep") + tag);
        QVERIFY(!target.isEmpty() && !bystander.isEmpty());
        auto first = startSleeper(target);
        auto second = startSleeper(target);
        auto other = startSleeper(bystander);

        // The name is passed with .exe although the file has none: the killer must accept the
        // Windows form of an image name.
        const ProcessKillResult result = QCoro::waitFor(
            ProcessKiller::killByImageName(QStringLiteral("HvKill") + tag + QStringLiteral(".exe")));
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(first->waitForFinished(3000));
        QVERIFY(second->waitForFinished(3000));
        // QProcess reports death by a signal as CrashExit; a sleeper that had merely run out would
        // give NormalExit.
        QCOMPARE(first->exitStatus(), QProcess::CrashExit);
        QCOMPARE(second->exitStatus(), QProcess::CrashExit);
        QCOMPARE(other->state(), QProcess::Running);
        other->kill();
        other->waitForFinished(3000);
    }

    void reportsWhenNoneRuns()
    {
        const ProcessKillResult result = QCoro::waitFor(
            ProcessKiller::killByImageName(QStringLiteral("HvNoSuchImage.exe")));
        QVERIFY(!result.ok);
        QVERIFY(result.error.contains(QLatin1String("HvNoSuchImage")));
    }
};

HALVANE_TEST(ProcessKillerTest);
#include "tst_process_killer.moc"
