#include "test_registry.h"

#include "client_process.h"

#include "platform/single_instance.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

QStringList logFiles()
{
    return QDir(ClientProcess::logDir()).entryList({QStringLiteral("korvi-*-log.txt")}, QDir::Files);
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A second launch hands its arguments over and exits 0 at once; the first
    // instance takes them. (That it leaves no log file is shown below, where
    // the first instance writes none of its own.)
    void secondLaunchHandsOver()
    {
        QTemporaryDir home;
        const QStringList before = logFiles();
        ClientProcess first(home);
        QProcess& running = first.start();
        QVERIFY(running.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(logFiles().size() > before.size(), 10000);
        const QStringList afterFirst = logFiles();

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

    // A first instance still setting up (its event loop not running yet) is
    // alive: the second launch hands over and exits 0 without a window or a
    // log file, and never takes the name. This test process plays the first
    // instance and does not run its event loop while the launch runs.
    void slowFirstInstanceKeepsTheName()
    {
        QTemporaryDir home;
        const QByteArray ownHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8()); // the guard's name is per user (home)
        SingleInstance first(QStringLiteral("app_id_b"));
        const bool claimed = first.claim({});
        qputenv("HOME", ownHome);
        QVERIFY(claimed);
        QSignalSpy launches(&first, &SingleInstance::secondLaunch);
        const QStringList before = logFiles();

        ClientProcess second(home);
        QProcess& launched = second.start({QStringLiteral("--while-busy")});
        QVERIFY(launched.waitForFinished(30000));
        QCOMPARE(launched.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launched.exitCode(), 0);
        QCOMPARE(logFiles(), before);

        QTRY_COMPARE_WITH_TIMEOUT(launches.count(), 1, 10000);
        QVERIFY(launches.first().first().toStringList().contains(QStringLiteral("--while-busy")));
    }

    // Launches at the same moment: one becomes the instance and every other
    // one hands over to it and exits 0; none takes the name from another.
    void simultaneousLaunchesLeaveOne()
    {
        QTemporaryDir home;
        std::vector<std::unique_ptr<ClientProcess>> launches;
        for (int i = 0; i < 3; ++i)
            launches.push_back(std::make_unique<ClientProcess>(home));
        for (auto& launch : launches)
            launch->start({QStringLiteral("--together")});
        const auto stillRunning = [&launches] {
            std::vector<QProcess*> running;
            for (auto& launch : launches) {
                if (launch->process().state() != QProcess::NotRunning)
                    running.push_back(&launch->process());
            }
            return running;
        };
        QTRY_COMPARE_WITH_TIMEOUT(stillRunning().size(), size_t(1), 20000);
        for (auto& launch : launches) {
            if (launch->process().state() == QProcess::NotRunning)
                QCOMPARE(launch->process().exitCode(), 0);
        }
        QProcess* instance = stillRunning().front();
        QByteArray console;
        QTRY_VERIFY_WITH_TIMEOUT((console += instance->readAllStandardError()).count("onSecondWindow") == 2, 10000);
    }

    // Separate users (homes) each get their own instance.
    void otherUserIsNotBlocked()
    {
        QTemporaryDir homeA;
        QTemporaryDir homeB;
        ClientProcess a(homeA);
        QProcess& first = a.start();
        QVERIFY(first.waitForStarted());
        // Its first console line comes after it took its name.
        QByteArray console;
        QTRY_VERIFY_WITH_TIMEOUT(!(console += first.readAllStandardError()).isEmpty(), 10000);
        ClientProcess b(homeB);
        QProcess& other = b.start();
        QVERIFY(other.waitForStarted());
        QVERIFY(!other.waitForFinished(1500));
        QCOMPARE(other.state(), QProcess::Running);
    }
};

HALVANE_TEST(SingleInstanceTest);

#include "tst_single_instance.moc"
