#include "platform/os_file_names.h"
#include "streaming_client_lock.h"
#include "test_registry.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <optional>

namespace {

QString standinPath()
{
    return qEnvironmentVariable("HALVANE_DIST_DIR") + QStringLiteral("/Fennimar-SDK/")
        + osFileName(QStringLiteral("Fennimar.exe"));
}

// A well-formed command line; `replace` swaps one argument by index.
QStringList goodArguments(int index = -1, const QString& replacement = QString())
{
    const QStringList names = {
        QStringLiteral("ip"),           QStringLiteral("url"),         QStringLiteral("flowid"),
        QStringLiteral("httpPort"),     QStringLiteral("httpsPort"),   QStringLiteral("audioPort"),
        QStringLiteral("videoPort"),    QStringLiteral("micPort"),     QStringLiteral("rtspPort"),
        QStringLiteral("controlPort"),  QStringLiteral("toolbarPort"), QStringLiteral("udiskPort"),
        QStringLiteral("cert"),         QStringLiteral("uiPort"),      QStringLiteral("bitrate"),
        QStringLiteral("bitrateLevel"), QStringLiteral("parentID"),    QStringLiteral("netType"),
        QStringLiteral("yuv444"),       QStringLiteral("bwe"),         QStringLiteral("adaptiveFEC"),
        QStringLiteral("rsfec"),
    };
    QStringList arguments;
    for (const QString& name : names) {
        // These four get a number; the rows below show uiPort and bitrate refused without a valid
        // one. The other values stay empty, and the line still has to pass as well formed in
        // switchesEndItAsAsked.
        const bool number = name == QLatin1String("uiPort") || name == QLatin1String("bitrate")
            || name == QLatin1String("bitrateLevel") || name == QLatin1String("parentID");
        arguments << QLatin1Char('-') + name << (number ? QStringLiteral("1") : QString());
    }
    // The default of -1 keeps the line intact; a replacement index must lie between 0 and 43.
    if (index >= 0)
        arguments[index] = replacement;
    return arguments;
}

} // namespace

// The streaming client stand-in refuses anything but the exact command line.
class FennimarStandinTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Another run's kill by name would end these stand-ins too.
    void init()
    {
        m_clientsLock.emplace(StreamingClientLock::Mode::Shared, 180000);
        QVERIFY2(m_clientsLock->isLocked(), "another test run kept the streaming clients' lock");
    }
    void cleanup() { m_clientsLock.reset(); }

    void refusesMalformedCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing") << QStringList() << QStringLiteral("expected 44 arguments");
        // Drops the last argument, the value of -rsfec, so that 43 are left and an option name
        // stands without its value.
        QTest::newRow("one value missing") << goodArguments().mid(0, 43) << QStringLiteral("expected 44 arguments");
        QTest::newRow("options out of order")
            << goodArguments(2, QStringLiteral("-flowid")) << QStringLiteral("option 2 must be -url");
        // 70000 is a number but lies above 65535, the highest port, so this row tests the range
        // and not the parsing.
        QTest::newRow("uiPort not a port") << goodArguments(27, QStringLiteral("70000")) << QStringLiteral("-uiPort");
        QTest::newRow("uiPort empty") << goodArguments(27, QString()) << QStringLiteral("-uiPort");
        QTest::newRow("bitrate not a number")
            << goodArguments(29, QStringLiteral("fast")) << QStringLiteral("-bitrate");
    }
    void refusesMalformedCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        QProcess process;
        process.start(standinPath(), arguments);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        const QString error = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(error.contains(QLatin1String("malformed command line")) && error.contains(reason), qPrintable(error));
    }

    // The test switches: an exit code, and a crash.
    void switchesEndItAsAsked()
    {
        QProcess exiting;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FENNIMAR_EXIT_AFTER_MS"), QStringLiteral("50"));
        environment.insert(QStringLiteral("FENNIMAR_EXIT_CODE"), QStringLiteral("7"));
        exiting.setProcessEnvironment(environment);
        exiting.start(standinPath(), goodArguments());
        QVERIFY(exiting.waitForFinished(10000));
        QCOMPARE(exiting.exitStatus(), QProcess::NormalExit);
        QCOMPARE(exiting.exitCode(), 7);

        QProcess crashing;
        // With the exit switch left in, the second process could end normally before it crashes.
        // FENNIMAR_EXIT_CODE stays set, and a crash is expected all the same.
        environment.remove(QStringLiteral("FENNIMAR_EXIT_AFTER_MS"));
        environment.insert(QStringLiteral("FENNIMAR_CRASH_AFTER_MS"), QStringLiteral("50"));
        crashing.setProcessEnvironment(environment);
        crashing.start(standinPath(), goodArguments());
        QVERIFY(crashing.waitForFinished(10000));
        QCOMPARE(crashing.exitStatus(), QProcess::CrashExit);
    }

private:
    std::optional<StreamingClientLock> m_clientsLock;
};

HALVANE_TEST(FennimarStandinTest);
#include "tst_fennimar_standin.moc"
