/*
 * Checks how PushEvent::decode sorts the raw text of a push message into a kind and an error. Each
 * data row pairs a text with the kind and the beginning of the error it should give, and the slot
 * decodes the text and compares them. The payload under "message" is itself JSON carried as text,
 * so the rows escape its quotes twice, once for C++ and once for the outer JSON.
 */
#include "test_registry.h"

#include "net/push/push_event.h"

#include <QTest>

class PushEventTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        // Pastes the argument in as raw JSON, so a text payload brings its own quotes and the last
        // row can pass a bare object.
        const auto msg = [](const QString& message) -> QString {
            return QStringLiteral("{\"header\":{\"cmdid\":100001},\"message\":") + message + QLatin1Char('}');
        };
        QTest::newRow("shutdown") << msg(QStringLiteral("\"{\\\"type\\\":1}\"")) << int(PushEvent::Kind::Shutdown)
                                  << QString();
        QTest::newRow("kick, type as text")
            << msg(QStringLiteral("\"{\\\"type\\\":\\\"2\\\"}\"")) << int(PushEvent::Kind::Kick) << QString();
        QTest::newRow("unknown type") << msg(QStringLiteral("\"{\\\"type\\\":7}\"")) << int(PushEvent::Kind::Other)
                                      << QString();
        // The "x" is not JSON, yet the result is Other and not Malformed: a foreign cmdid decides
        // before the message text matters.
        QTest::newRow("other message type") << QStringLiteral("{\"header\":{\"cmdid\":5},\"message\":\"x\"}")
                                            << int(PushEvent::Kind::Other) << QString();
        QTest::newRow("not JSON") << QStringLiteral("hello") << int(PushEvent::Kind::Malformed)
                                  << QStringLiteral("not a JSON object: hello");
        QTest::newRow("message not JSON") << msg(QStringLiteral("\"not json\"")) << int(PushEvent::Kind::Malformed)
                                          << QStringLiteral("message is not a JSON object: ");
        QTest::newRow("message an object, not text")
            << msg(QStringLiteral("{\"type\":2}")) << int(PushEvent::Kind::Malformed)
            << QStringLiteral("message is not a JSON object: ");
    }

    void decode()
    {
        QFETCH(QString, raw);
        QFETCH(int, kind);
        QFETCH(QString, error);
        const PushEvent event = PushEvent::decode(raw);
        QCOMPARE(int(event.kind), kind);
        QCOMPARE(event.raw, raw);
        // A prefix match, so a row may give just the beginning of the error.
        QVERIFY(event.error.startsWith(error));
    }
};

HALVANE_TEST(PushEventTest);
#include "tst_push_event.moc"
