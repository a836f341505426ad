/*
 * Tests CrashDsn parsing and the delivery of crash events by CrashReporter over real loopback
 * HTTP. CrashReceiver plays the receiving service: it records the project, the auth header and the
 * JSON of each event and answers with a status chosen by the test. The reporter is initialised
 * with the receiver's own DSN, and its delivered signal tells the tests when an attempt has ended
 * and with which status. Receiver and reporter share the test's thread, so nothing arrives until
 * the event loop runs, for example inside QTRY_COMPARE.
 */
#include "test_registry.h"

#include "net/crash/crash_reporter.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Received {
    // Holds only the project part of the request path, as captured by the route: a post to
    // /api/42/store/ is recorded as "42".
    QString path;
    QByteArray auth;
    QJsonObject event;
};

// A loopback receiver of crash events; answers with a chosen status.
class CrashReceiver {
public:
    CrashReceiver()
    {
        // The handler reads m_status when a request comes in, so answerWith() takes effect for
        // later requests even though the route was set up in the constructor. It captures this, so
        // the receiver has to stay at its address while the server runs.
        m_server.route(QStringLiteral("/api/<arg>/store/"), QHttpServerRequest::Method::Post,
                       [this](const QString& project, const QHttpServerRequest& request) {
                           m_received.push_back({project, request.value("X-Sentry-Auth"),
                                                 QJsonDocument::fromJson(request.body()).object()});
                           QHttpServerResponse response(QByteArray("{}"), m_status);
                           // The 60 seconds are far longer than the test waits, so a second event
                           // arriving in that time would mean that the pause was ignored.
                           if (m_status == QHttpServerResponse::StatusCode::TooManyRequests)
                               response.setHeader("Retry-After", "60");
                           return response;
                       });
        // Port 0 lets the system pick a free port, which avoids clashes between parallel runs. The
        // port actually chosen is kept for dsn().
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString dsn(const QString& key = QStringLiteral("k3y")) const
    {
        return QStringLiteral("http://%1@127.0.0.1:%2/42").arg(key).arg(m_port);
    }
    void answerWith(QHttpServerResponse::StatusCode status) { m_status = status; }
    const std::vector<Received>& received() const { return m_received; }

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    QHttpServerResponse::StatusCode m_status = QHttpServerResponse::StatusCode::Ok;
    std::vector<Received> m_received;
};

} // namespace

class CrashReporterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dsnForms_data()
    {
        QTest::addColumn<QString>("dsn");
        // An empty store address marks the row as a DSN that must be rejected.
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "http://abc@127.0.0.1:9000/7"
                               << "http://127.0.0.1:9000/api/7/store/"
                               << "abc";
        // A path in front of the project stays in front of /api: /sub/7 splits into the prefix
        // /sub and the project 7, giving /sub/api/7/store/.
        QTest::newRow("with path") << "https://abc@host/sub/7"
                                   << "https://host/sub/api/7/store/"
                                   << "abc";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("no key") << "http://127.0.0.1:9000/7"
                                << ""
                                << "";
        QTest::newRow("no project") << "http://abc@127.0.0.1:9000/"
                                    << ""
                                    << "";
        QTest::newRow("other scheme") << "ftp://abc@host/7"
                                      << ""
                                      << "";
    }
    void dsnForms()
    {
        QFETCH(QString, dsn);
        QFETCH(QString, store);
        QFETCH(QString, key);
        const CrashDsn parsed = CrashDsn::parse(dsn);
        QCOMPARE(parsed.isValid(), !store.isEmpty());
        // For a rejected DSN only isValid() is checked; nothing is expected of the other fields.
        if (parsed.isValid()) {
            QCOMPARE(parsed.storeUrl.toString(), store);
            QCOMPARE(parsed.publicKey, key);
        }
    }

    void capturesArriveWithReleaseAndKey()
    {
        CrashReceiver receiver;
        CrashReporter reporter;
        reporter.init(receiver.dsn(), QStringLiteral("1.2.3"));
        // The scrubber has to be in place before the first capture. It masks the token value, and
        // the check on the formatted message below shows that the masked text is what went over
        // the wire.
        reporter.setScrubber(
            [](const QString& text) { return QString(text).replace(QStringLiteral("s3cret"), QStringLiteral("***")); });
        QSignalSpy delivered(&reporter, &CrashReporter::delivered);
        reporter.captureMessage(QStringLiteral("request failed token=s3cret"));
        reporter.captureException(QStringLiteral("NativeError"), QStringLiteral("fmCreateServer returned 0"));
        // Waiting runs the event loop that both the reporter and the receiver need. The received
        // events can be read once both deliveries are reported.
        QTRY_COMPARE(delivered.count(), 2);
        QCOMPARE(receiver.received().size(), size_t(2));

        // The message is expected first and the exception second, in the order of the captures.
        const Received& message = receiver.received().at(0);
        QCOMPARE(message.path, QStringLiteral("42"));
        QVERIFY(message.auth.contains("sentry_key=k3y"));
        QVERIFY(message.auth.contains("sentry_version=7"));
        QCOMPARE(message.event.value(u"release"_s).toString(), QStringLiteral("1.2.3"));
        QCOMPARE(message.event.value(u"event_id"_s).toString().size(), 32);
        QCOMPARE(message.event.value(u"message"_s).toObject().value(u"formatted"_s).toString(),
                 QStringLiteral("request failed token=***"));

        // The exception sits in a list, at exception.values[0]. A missing level yields an empty
        // object along the way instead of a crash, and the comparisons of type and value then
        // fail.
        const QJsonObject exception = receiver.received()
                                          .at(1)
                                          .event.value(u"exception"_s)
                                          .toObject()
                                          .value(u"values"_s)
                                          .toArray()
                                          .at(0)
                                          .toObject();
        QCOMPARE(exception.value(u"type"_s).toString(), QStringLiteral("NativeError"));
        QCOMPARE(exception.value(u"value"_s).toString(), QStringLiteral("fmCreateServer returned 0"));
        QCOMPARE(receiver.received().at(1).event.value(u"level"_s).toString(), QStringLiteral("error"));
    }

    // After a 429 with Retry-After nothing is sent until that time has passed.
    void honoursRetryAfter()
    {
        CrashReceiver receiver;
        receiver.answerWith(QHttpServerResponse::StatusCode::TooManyRequests);
        CrashReporter reporter;
        reporter.init(receiver.dsn(), QStringLiteral("1.0.0"));
        QSignalSpy delivered(&reporter, &CrashReporter::delivered);
        reporter.captureMessage(QStringLiteral("first"));
        QTRY_COMPARE(delivered.count(), 1);
        // The signal's first argument is the HTTP status of the answer. The second capture must
        // wait for this signal, since the reporter learns of the pause only from the answer to the
        // first.
        QCOMPARE(delivered.at(0).at(0).toInt(), 429);
        reporter.captureMessage(QStringLiteral("second"));
        // Absence can't be waited for with QTRY_COMPARE, which would succeed at once because the
        // count is already 1. The fixed 200 ms gives a wrongly sent second event the time to
        // arrive.
        QTest::qWait(200);
        QCOMPARE(receiver.received().size(), size_t(1));
    }

    void offWithoutDsnAndNeverBlocks()
    {
        CrashReporter reporter;
        reporter.init(QString(), QStringLiteral("1.0.0"));
        // An empty DSN leaves the reporter off, and a capture must then simply return.
        QVERIFY(!reporter.enabled());
        reporter.captureMessage(QStringLiteral("nowhere"));

        // A receiver that is gone: the capture returns at once, the failure is silent.
        CrashReporter unreachable;
        // The DSN is well formed, so the reporter does try to send; the test counts on nothing
        // listening on port 1 of this machine.
        unreachable.init(QStringLiteral("http://k@127.0.0.1:1/1"), QStringLiteral("1.0.0"));
        QSignalSpy delivered(&unreachable, &CrashReporter::delivered);
        unreachable.captureException(QStringLiteral("E"), QStringLiteral("v"));
        // Returned before any answer: the delivery waits for the event loop.
        QCOMPARE(delivered.count(), 0);
        QTRY_COMPARE(delivered.count(), 1);
        // Status 0 stands for an attempt that got no HTTP answer. The signal still comes, so code
        // that counts outstanding deliveries can rely on it for failed ones too.
        QCOMPARE(delivered.at(0).at(0).toInt(), 0);
    }
};

HALVANE_TEST(CrashReporterTest);

#include "tst_crash_reporter.moc"
