/*
 * Feeds JSON text to ApiAnswer and compares each of its readings: accepted(), code(), hasRet(),
 * body(), data() and whole(). Rows in reading_data() hold the answer and the expected readings as
 * text, and reading() decodes both sides the same way before comparing. The rows cover missing
 * maps, maps of the wrong type, codes written as text and numbers that do not fit a 64-bit
 * integer.
 */
#include "test_registry.h"

#include "core/codes/server_code.h"
#include "net/api/api_answer.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Text that is not a JSON object, or does not parse, comes back as an empty object. A typing error
// in a row's JSON therefore turns into {} without a warning.
QJsonObject decoded(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class ApiAnswerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("hasRet");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("data");

        // Expected wherever the answer holds no usable code. The qint64 copy gives the cell the
        // exact type of the "code" column, which Qt Test checks as the row is filled.
        const qint64 none = ServerCode::noAnswer;
        QTest::newRow("empty map") << QByteArray("{}") << false << none << false << QByteArray("{}")
                                   << QByteArray("{}");
        QTest::newRow("substitute answer: body, no ret")
            << QByteArray(R"({"body":{"network_error":1}})") << false << none << false
            << QByteArray(R"({"network_error":1})") << QByteArray("{}");
        QTest::newRow("ret without code")
            << QByteArray(R"({"ret":{"msg":"m"}})") << false << none << true << QByteArray("{}") << QByteArray("{}");
        QTest::newRow("code null") << QByteArray(R"({"ret":{"code":null}})") << false << none << true
                                   << QByteArray("{}") << QByteArray("{}");
        QTest::newRow("code 0 with body") << QByteArray(R"({"ret":{"code":0},"body":{"uid":7}})") << true << qint64(0)
                                          << true << QByteArray(R"({"uid":7})") << QByteArray("{}");
        // A numeric text counts like the number, so "0" is accepted as code 0, while "ok" in the
        // next row gives no code and is refused.
        QTest::newRow("code as text 0") << QByteArray(R"({"ret":{"code":"0"}})") << true << qint64(0) << true
                                        << QByteArray("{}") << QByteArray("{}");
        QTest::newRow("code as other text")
            << QByteArray(R"({"ret":{"code":"ok"}})") << false << none << true << QByteArray("{}") << QByteArray("{}");
        QTest::newRow("refusal code keeps its body")
            << QByteArray(R"({"ret":{"code":3584901,"msg":"m"},"body":{"a":1}})") << false
            << qint64(ServerCode::notLoggedIn) << true << QByteArray(R"({"a":1})") << QByteArray("{}");
        // Valid JSON numbers beyond the 64-bit integers: no code, not a wrapped one.
        QTest::newRow("code 1e300") << QByteArray(R"({"ret":{"code":1e300}})") << false << none << true
                                    << QByteArray("{}") << QByteArray("{}");
        QTest::newRow("code -1e19 as text") << QByteArray(R"({"ret":{"code":"-1e19"}})") << false << none << true
                                            << QByteArray("{}") << QByteArray("{}");
        // One more than the largest qint64, 9223372036854775807, so this is the nearest whole
        // number above the range that must give no code.
        QTest::newRow("code 2^63") << QByteArray(R"({"ret":{"code":9223372036854775808}})") << false << none << true
                                   << QByteArray("{}") << QByteArray("{}");
        // A ret of the wrong type counts as absent, so hasRet is false, unlike a ret map that
        // merely lacks its code. The body beside it is still read.
        QTest::newRow("ret not a map") << QByteArray(R"({"ret":"0","body":{"a":1}})") << false << none << false
                                       << QByteArray(R"({"a":1})") << QByteArray("{}");
        QTest::newRow("body not a map") << QByteArray(R"({"ret":{"code":0},"body":[1]})") << true << qint64(0) << true
                                        << QByteArray("{}") << QByteArray("{}");
        QTest::newRow("update answer: data present")
            << QByteArray(R"({"ret":{"code":0},"data":{"version":"2"}})") << true << qint64(0) << true
            << QByteArray("{}") << QByteArray(R"({"version":"2"})");
    }

    void reading()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        QFETCH(qint64, code);
        QFETCH(bool, hasRet);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, data);

        const ApiAnswer reply(decoded(answer));
        QCOMPARE(reply.accepted(), accepted);
        QCOMPARE(reply.code(), code);
        QCOMPARE(reply.hasRet(), hasRet);
        QCOMPARE(reply.body(), decoded(body));
        QCOMPARE(reply.data(), decoded(data));
        // Reading must leave the answer as it came, including parts of the wrong type that body()
        // and data() report as empty maps.
        QCOMPARE(reply.whole(), decoded(answer));
    }
};

HALVANE_TEST(ApiAnswerTest);
#include "tst_api_answer.moc"
