/*
 * Checks that sensitive values are replaced by "***" in parsed JSON, in free text containing JSON,
 * and in what the crash reporter sends. The first two are table-driven comparisons of input and
 * expected output. The last installs the text function as the reporter's scrubber and inspects the
 * requests reaching a loopback server.
 */
#include "test_registry.h"

#include "stub_http_server.h"

#include "net/crash/crash_reporter.h"
#include "net/json/hidden_fields.h"

#include <QJsonDocument>
#include <QTest>

class HiddenFieldsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hideSecrets_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("token") << QByteArray("{\"token\":\"t-1\",\"uid\":7}")
                               << QByteArray("{\"token\":\"***\",\"uid\":7}");
        // Masking has to descend through objects, lists and lists inside lists. The numeric token
        // 5 becomes the string "***", so a masked field can change its type.
        QTest::newRow("deep in lists and maps")
            << QByteArray("{\"a\":[{\"id_card\":\"110\"},[{\"token\":5}]],\"b\":{\"c\":{\"code\":\"654321\"}}}")
            << QByteArray("{\"a\":[{\"id_card\":\"***\"},[{\"token\":\"***\"}]],\"b\":{\"c\":{\"code\":\"***\"}}}");
        // A numeric code under ret is an outcome needed for diagnosis and stays, whereas the
        // textual code in the row above is masked.
        QTest::newRow("outcome codes stay") << QByteArray("{\"ret\":{\"code\":3584901,\"msg\":\"m\"}}")
                                            << QByteArray("{\"ret\":{\"code\":3584901,\"msg\":\"m\"}}");
        // Key names must match in full: "tokens" is not "token".
        QTest::newRow("other fields untouched")
            << QByteArray("{\"phone\":\"138\",\"tokens\":\"x\"}") << QByteArray("{\"phone\":\"138\",\"tokens\":\"x\"}");
    }

    // Compares parsed objects, so key order and spacing do not matter here, unlike in
    // hideSecretsInText.
    void hideSecrets()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(HiddenFields::hideSecrets(QJsonDocument::fromJson(input).object()),
                 QJsonDocument::fromJson(expected).object());
    }

    void hideSecretsInText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a JSON text") << "{\"params\":{\"token\":\"abc\"}}"
                                     << "{\"params\":{\"token\":\"***\"}}";
        // The leading "fail: " keeps this from parsing as one JSON document. The value holds an
        // escaped quote, and masking must run on to the real closing quote, or the tail 0" would
        // leak. Spaces around the colon are preserved.
        QTest::newRow("JSON inside free text") << "fail: {\"code\":\"123456\", \"id_card\" : \"11\\\"0\"}"
                                               << "fail: {\"code\":\"***\", \"id_card\" : \"***\"}";
        QTest::newRow("plain text") << "connection refused"
                                    << "connection refused";
    }

    void hideSecretsInText()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(HiddenFields::hideSecretsInText(input), expected);
    }

    // Whatever text reaches the crash-report client leaves without secrets.
    void crashReportScrubber()
    {
        StubHttpServer receiver;
        receiver.setDefault({200, "{}", false});
        CrashReporter::instance().init(QStringLiteral("http://k@127.0.0.1:%1/1").arg(receiver.port()),
                                       QStringLiteral("test"), 1.0);
        CrashReporter::instance().setScrubber(&HiddenFields::hideSecretsInText);
        CrashReporter::instance().captureMessage(QStringLiteral("login failed {\"token\":\"tok-zzz\"}"));
        CrashReporter::instance().captureException(QStringLiteral("E"), QStringLiteral("{\"id_card\":\"110101\"}"));
        // Reports are sent asynchronously, so both must have arrived first; over an empty list the
        // loop below would pass without checking anything.
        QTRY_COMPARE(receiver.requests().size(), 2);
        for (const StubHttpServer::Request& r : receiver.requests()) {
            QVERIFY(!r.body.contains("tok-zzz"));
            QVERIFY(!r.body.contains("110101"));
        }
        // The reporter is a process-wide instance that outlives the local receiver, so its
        // scrubber and target are reset for whatever runs next.
        CrashReporter::instance().setScrubber({});
        CrashReporter::instance().init(QString(), QString(), 1.0);
    }
};

HALVANE_TEST(HiddenFieldsTest);
#include "tst_hidden_fields.moc"
