#include "test_registry.h"

#include "client_process.h"

#include <QDir>
#include <QTest>

namespace {

QStringList logFiles()
{
    return QDir(ClientProcess::logDir()).entryList({QStringLiteral("korvi-*-log.txt")}, QDir::Files);
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A second launch hands its arguments over and exits 0 at once, without a
    // window or a log file of its own; the first instance takes them.
    void secondLaunchHandsOver()
    {
        QTemporaryDir home;
        const QStringList before = logFiles();
        ClientProcess first(home);
        QProcess& running = first.start();
        QVERIFY(running.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(logFiles().size() > before.size(), 10000);
        const QStringList afterFirst = logFiles();

        QTest::qWait(1100); // a second launch in a later second would name another file
        ClientProcess second(home);
        QProcess& launched = second.start({QStringLiteral("--from-test"), QStringLiteral("二")});
        QVERIFY(launched.waitForFinished(5000));
        QCOMPARE(launched.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launched.exitCode(), 0);
        QCOMPARE(logFiles(), afterFirst);

        QByteArray console;
        QTRY_VERIFY_WITH_TIMEOUT((console += running.readAllStandardError()).contains("onSecondWindow"), 5000);
        QVERIFY(console.contains("--from-test"));
        QCOMPARE(running.state(), QProcess::Running);
    }

    // Separate users (homes) each get their own instance.
    void otherUserIsNotBlocked()
    {
        QTemporaryDir homeA;
        QTemporaryDir homeB;
        ClientProcess a(homeA);
        QVERIFY(a.start().waitForStarted());
        QTest::qWait(1000);
        ClientProcess b(homeB);
        QProcess& other = b.start();
        QVERIFY(other.waitForStarted());
        QVERIFY(!other.waitForFinished(1500));
        QCOMPARE(other.state(), QProcess::Running);
    }
};

HALVANE_TEST(SingleInstanceTest);

#include "tst_single_instance.moc"
