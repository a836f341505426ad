#include "core/flow/delay_style.h"
#include "net/probe/latency_probe.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTestEventLoop>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <ctime>

namespace {

// An echo endpoint on loopback that answers the n-th message of a connection
// after the n-th delay of its script (the last delay repeats), answers only
// the first message, or never answers. Given a test clock, it moves that
// clock on by the delay and answers at once, so the round trips the probe
// measures on it are exactly the script's.
class EchoServer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Echo, FirstOnly, Silent };

    explicit EchoServer(QList<int> delays, Mode mode = Mode::Echo, qint64* testClockNs = nullptr)
        : m_delays(std::move(delays))
        , m_mode(mode)
        , m_testClockNs(testClockNs)
        , m_server(QStringLiteral("echo"), QWebSocketServer::NonSecureMode)
    {
        m_server.setMaxPendingConnections(200);
        connect(&m_server, &QWebSocketServer::newConnection, this, &EchoServer::accept);
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
    }

    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/echo/1").arg(m_server.serverPort()); }

    QList<QUrl> requestUrls;
    int messages = 0;
    int closedByPeer = 0;

private:
    void accept()
    {
        while (m_server.hasPendingConnections())
            serve(m_server.nextPendingConnection());
    }

    void serve(QWebSocket* socket)
    {
        socket->setParent(this);
        requestUrls << socket->requestUrl();
        auto count = std::make_shared<int>(0);
        connect(socket, &QWebSocket::textMessageReceived, socket, [this, socket, count](const QString& text) {
            ++messages;
            const int n = (*count)++;
            if (m_mode == Mode::Silent || (m_mode == Mode::FirstOnly && n > 0))
                return;
            const int delay = m_delays.at(qMin<qsizetype>(n, m_delays.size() - 1));
            if (m_testClockNs) {
                *m_testClockNs += qint64(delay) * 1000000;
                socket->sendTextMessage(text);
                return;
            }
            QTimer::singleShot(delay, Qt::PreciseTimer, socket, [socket, text] { socket->sendTextMessage(text); });
        });
        connect(socket, &QWebSocket::disconnected, this, [this] { ++closedByPeer; });
    }

    QList<int> m_delays;
    Mode m_mode;
    qint64* m_testClockNs;
    QWebSocketServer m_server;
};

struct Answer {
    QString id;
    int delay;
    QJsonObject zone;
};

// Collects the probe's answers. Waits run a real event loop: QTRY_* sleeps
// between polls, which would show up as round-trip time and as stalls.
class Answers : public QObject {
    Q_OBJECT
public:
    ProbeCallback callback()
    {
        return [this](const QString& id, int delay, const QJsonObject& zone) {
            list.append({id, delay, zone});
            Q_EMIT arrived();
        };
    }

    // True once `count` answers are in, false after `timeoutMs`.
    bool waitFor(qsizetype count, int timeoutMs)
    {
        if (list.size() >= count)
            return true;
        QTestEventLoop loop;
        connect(this, &Answers::arrived, &loop, [&] {
            if (list.size() >= count)
                loop.exitLoop();
        });
        loop.enterLoopMSecs(timeoutMs);
        return list.size() >= count;
    }

    QList<Answer> list;

Q_SIGNALS:
    void arrived();
};

qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QString closedPortUrl()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("ws://127.0.0.1:%1/echo").arg(port);
}

} // namespace

class LatencyProbeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first QWebSocket of a process pays a one-time library set-up of
    // some 30 ms; the client pays it at start-up, not per probe.
    void initTestCase() { QWebSocket warmUp; }

    // Round trips timed on a test clock that the echo moves on, so the
    // result is exact whatever the machine's load.
    void measuresHalfTheFastestRoundTrip_data()
    {
        // The first and the seventh reply are not measured: they are the
        // fastest of each script, so counting either would show.
        QTest::addColumn<QList<int>>("roundTrips");
        QTest::addColumn<int>("expected");
        QTest::newRow("30 22 41 25 60") << QList<int>{5, 30, 22, 41, 25, 60, 3} << 11;
        QTest::newRow("120 44 150 100 180") << QList<int>{5, 120, 44, 150, 100, 180, 5} << 22;
        QTest::newRow("steady 40 ms") << QList<int>{40} << 20;
        QTest::newRow("fastest last") << QList<int>{1, 100, 100, 100, 100, 14, 1} << 7;
        QTest::newRow("half of an odd round trip rounds down") << QList<int>{1, 23, 23, 23, 23, 23, 1} << 11;
        QTest::newRow("under 2 ms") << QList<int>{0, 1, 1, 1, 1, 1, 0} << 0;
    }
    void measuresHalfTheFastestRoundTrip()
    {
        QFETCH(QList<int>, roundTrips);
        QFETCH(int, expected);
        qint64 nowNs = 1000;
        EchoServer echo(roundTrips, EchoServer::Mode::Echo, &nowNs);
        Answers answers;
        const QJsonObject zone{{QStringLiteral("id"), 42}};
        auto* probe = new LatencyProbe(QStringLiteral("42"), zone, this, answers.callback(), LatencyProbe::timeoutMs,
                                       [&nowNs] { return nowNs; });
        probe->start(probeAddress(echo.url(), QStringLiteral("42")));
        QVERIFY(answers.waitFor(1, 10000));
        const Answer answer = answers.list.first();
        QCOMPARE(answer.id, QStringLiteral("42"));
        QCOMPARE(answer.zone, zone);
        QCOMPARE(answer.delay, expected);
        QCOMPARE(echo.messages, 7);
        QTRY_COMPARE(echo.closedByPeer, 1);
        QTest::qWait(100);
        QCOMPARE(answers.list.size(), 1);
    }

    // Without a clock of its own the probe times real round trips: never
    // under half the fastest, as time on the wire only adds.
    void realClockMeasuresTheWire()
    {
        EchoServer echo({40});
        Answers answers;
        QVERIFY(testSdWs(echo.url(), QStringLiteral("42"), {}, this, answers.callback()));
        QVERIFY(answers.waitFor(1, 10000));
        const int delay = answers.list.first().delay;
        QVERIFY2(delay >= 20 && delay < pendingDelay, qPrintable(QString::number(delay)));
    }

    // flow_id is the id, a dash and six random signs; every probe draws anew.
    void addressCarriesIdAndRandomSuffix()
    {
        EchoServer echo({1});
        Answers answers;
        const QString id = QStringLiteral("华东 1&2");
        QVERIFY(testSdWs(echo.url(), id, {}, this, answers.callback()));
        QVERIFY(testSdWs(echo.url(), id, {}, this, answers.callback()));
        QVERIFY(answers.waitFor(2, 3000));
        QCOMPARE(echo.requestUrls.size(), 2);
        QStringList flowIds;
        for (const QUrl& url : std::as_const(echo.requestUrls)) {
            QCOMPARE(url.path(), QStringLiteral("/echo/1"));
            const QUrlQuery query(url);
            QCOMPARE(query.queryItemValue(QStringLiteral("X-Real_IP")), QStringLiteral("127.0.0.1"));
            const QString flowId = query.queryItemValue(QStringLiteral("flow_id"), QUrl::FullyDecoded);
            QVERIFY2(QRegularExpression(QStringLiteral("^华东 1&2-[A-Za-z0-9]{6}$")).match(flowId).hasMatch(),
                     qPrintable(flowId));
            flowIds << flowId;
        }
        QVERIFY(flowIds.at(0) != flowIds.at(1));
    }

    void emptyAddressIsPendingWithoutTraffic()
    {
        Answers answers;
        QVERIFY(testSdWs(QString(), QStringLiteral("7"), {}, this, answers.callback()));
        QCOMPARE(answers.list.size(), 1); // at once, before the event loop runs
        QCOMPARE(answers.list.first().delay, pendingDelay);
    }

    void invalidAddressStartsNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:1/echo");
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1:1/echo");
        QTest::newRow("no host") << QStringLiteral("ws://");
        QTest::newRow("garbage") << QStringLiteral("ws://exa mple:99999999/");
    }
    void invalidAddressStartsNothing()
    {
        QFETCH(QString, address);
        Answers answers;
        QVERIFY(!testSdWs(address, QStringLiteral("7"), {}, this, answers.callback()));
        QTest::qWait(50);
        QVERIFY(answers.list.isEmpty());
    }

    // The failures run side by side, so the 5-second time-out is waited once.
    void failuresAndTheTimeOut()
    {
        EchoServer silent({1}, EchoServer::Mode::Silent);
        EchoServer firstOnly({1}, EchoServer::Mode::FirstOnly);
        EchoServer late({5300, 3, 3, 3, 3, 3, 3});
        Answers silentAnswers, closedAnswers, firstOnlyAnswers, lateAnswers;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(testSdWs(silent.url(), QStringLiteral("silent"), {}, this, silentAnswers.callback()));
        QVERIFY(testSdWs(closedPortUrl(), QStringLiteral("closed"), {}, this, closedAnswers.callback()));
        QVERIFY(testSdWs(firstOnly.url(), QStringLiteral("first"), {}, this, firstOnlyAnswers.callback()));
        QVERIFY(testSdWs(late.url(), QStringLiteral("late"), {}, this, lateAnswers.callback()));

        QVERIFY(silentAnswers.waitFor(1, 7000));
        QVERIFY2(clock.elapsed() >= 4900, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(silentAnswers.list.first().delay, unmeasuredDelay);
        QVERIFY(closedAnswers.waitFor(1, 7000));
        QCOMPARE(closedAnswers.list.first().delay, unmeasuredDelay);

        // A late first echo: 99999 from the time-out, then the measurement.
        QVERIFY(lateAnswers.waitFor(2, 10000));
        QCOMPARE(lateAnswers.list.at(0).delay, unmeasuredDelay);
        const int measured = lateAnswers.list.at(1).delay;
        QVERIFY2(measured >= 1 && measured < pendingDelay, qPrintable(QString::number(measured)));

        // Echoes that stop after the first leave no result, not even the time-out's.
        QCOMPARE(firstOnly.messages, 2);
        QVERIFY(firstOnlyAnswers.list.isEmpty());
        QCOMPARE(silentAnswers.list.size(), 1);
    }

    // Whatever the echo does, a probe without a context still ends: its
    // connection is closed once the echo has been quiet for a whole time-out
    // (a short one here), with at most the time-out's 99999 reported. An echo
    // that answers once may do so after so short a time-out on a loaded
    // machine, so there the 99999 is allowed, not required.
    void aQuietEchoEndsTheProbe_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("timeOutReported");
        QTest::newRow("answers once, then silent") << int(EchoServer::Mode::FirstOnly) << false;
        QTest::newRow("never answers") << int(EchoServer::Mode::Silent) << true;
    }
    void aQuietEchoEndsTheProbe()
    {
        QFETCH(int, mode);
        QFETCH(bool, timeOutReported);
        EchoServer echo({1}, EchoServer::Mode(mode));
        QList<int> reported;
        QVERIFY(testSdWs(
            echo.url(), QStringLiteral("quiet"), {}, nullptr,
            [&reported](const QString&, int delay, const QJsonObject&) { reported << delay; }, 200));
        QTRY_COMPARE_WITH_TIMEOUT(echo.closedByPeer, 1, 10000);
        QTest::qWait(300);
        if (timeOutReported)
            QCOMPARE(reported, QList<int>{unmeasuredDelay});
        else
            QVERIFY2(reported.isEmpty() || reported == QList<int>{unmeasuredDelay},
                     qPrintable(QString::number(reported.size())));
    }

    // A hundred probes at once must not hold up the event loop.
    void hundredProbesKeepTheLoopResponsive()
    {
        // The echo endpoint is remote for the client: it is made and runs on a thread of its own.
        QThread echoThread;
        QObject echoHome;
        echoHome.moveToThread(&echoThread);
        echoThread.start();
        const auto stopEcho = qScopeGuard([&] {
            QMetaObject::invokeMethod(
                &echoHome, [&] { qDeleteAll(echoHome.children()); }, Qt::BlockingQueuedConnection);
            echoThread.quit();
            echoThread.wait();
        });
        QString url;
        QMetaObject::invokeMethod(
            &echoHome,
            [&] {
                auto* echo = new EchoServer({10, 12, 15, 20});
                echo->setParent(&echoHome);
                url = echo->url();
            },
            Qt::BlockingQueuedConnection);
        Answers answers;
        // The loop's own work between two ticks is measured in this thread's
        // CPU time: on a shared, loaded machine the wall clock also counts the
        // time the scheduler gave to other processes.
        qint64 lastTickCpu = threadCpuMs();
        QElapsedTimer sinceTick;
        qint64 longestBusy = 0;
        qint64 longestWall = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        connect(&ticker, &QTimer::timeout, this, [&] {
            const qint64 cpu = threadCpuMs();
            longestBusy = qMax(longestBusy, cpu - lastTickCpu);
            longestWall = qMax(longestWall, sinceTick.restart());
            lastTickCpu = cpu;
        });
        sinceTick.start();
        ticker.start(5);
        for (int i = 0; i < 100; ++i)
            QVERIFY(testSdWs(url, QString::number(i), {}, this, answers.callback()));
        QVERIFY(answers.waitFor(100, 10000));
        ticker.stop();

        // An instrumented (sanitized) build runs every instruction several
        // times slower; the bound is about blocking, not about that.
#ifdef __SANITIZE_ADDRESS__
        const qint64 busyLimit = 3 * 16;
#else
        const qint64 busyLimit = 16;
#endif
        QVERIFY2(longestBusy <= busyLimit,
                 qPrintable(QStringLiteral("longest busy %1 ms, wall %2 ms").arg(longestBusy).arg(longestWall)));
        for (const Answer& answer : std::as_const(answers.list))
            QVERIFY2(answer.delay >= 6 && answer.delay < pendingDelay, qPrintable(QString::number(answer.delay)));
    }

    void randomStringUsesLettersAndDigits()
    {
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString text = generateRandomString();
            QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{6}$")).match(text).hasMatch());
            seen.insert(text);
        }
        QVERIFY(seen.size() > 190);
        QCOMPARE(generateRandomString(12).size(), 12);
    }
};

HALVANE_TEST(LatencyProbeTest);
#include "tst_latency_probe.moc"
