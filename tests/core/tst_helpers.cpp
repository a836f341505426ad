/*
 * Tests the small helpers for empty values, money, counts, dates, JSON and delayed actions. The
 * text and value helpers are plain input and output tables. The last two tests depend on real time
 * and the event loop: throttle shares one lock across the whole process, so its test waits for the
 * lock to be free both before it starts and before it ends. Both pass actions that refer to local
 * variables, which must live until the actions have run.
 */
#include "test_registry.h"

#include "core/helpers/amount_text.h"
#include "core/helpers/is_empty.h"
#include "core/helpers/json_decode.h"
#include "core/helpers/throttle.h"
#include "core/helpers/time_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QVariantMap>

class HelpersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Empty means no value or a text of length 0. Zero, false and empty containers are values and
    // do not count as empty.
    void isEmptyValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("empty");
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("empty text") << QVariant(QString()) << true;
        QTest::newRow("text zero") << QVariant(QStringLiteral("0")) << false;
        QTest::newRow("number zero") << QVariant(0) << false;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("empty map") << QVariant(QVariantMap()) << false;
        QTest::newRow("empty list") << QVariant(QVariantList()) << false;
        // The variant itself is valid and holds a JSON null, so isEmpty has to look inside it;
        // QVariant::isNull or isValid alone would not settle this.
        QTest::newRow("json null") << QVariant(QJsonValue()) << true;
        QTest::newRow("json empty text") << QVariant(QJsonValue(QString())) << true;
    }
    void isEmptyValues()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, empty);
        QCOMPARE(isEmpty(value), empty);
    }

    // A hundred fen make one yuan. Trailing zeros are dropped but inner ones stay: 1990 gives
    // 19.9, while 1205 gives 12.05.
    void fentoyuan_data()
    {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("yuan");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("one fen") << qint64(1) << "0.01";
        QTest::newRow("ten fen") << qint64(10) << "0.1";
        QTest::newRow("99 fen") << qint64(99) << "0.99";
        QTest::newRow("one yuan") << qint64(100) << "1";
        QTest::newRow("whole") << qint64(2000) << "20";
        QTest::newRow("trailing zero dropped") << qint64(1990) << "19.9";
        QTest::newRow("two places") << qint64(1234) << "12.34";
        QTest::newRow("leading zero kept") << qint64(1205) << "12.05";
        QTest::newRow("small") << qint64(114) << "1.14";
    }
    void fentoyuan()
    {
        QFETCH(qint64, fen);
        QFETCH(QString, yuan);
        // The slot has the same name as the helper and hides it, so the leading :: is needed to
        // reach the free function.
        QCOMPARE(::fentoyuan(fen), yuan);
    }

    void counts_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("comma");
        QTest::newRow("small") << qint64(999) << "999";
        QTest::newRow("thousand") << qint64(1000) << "1,000";
        QTest::newRow("million") << qint64(1234567) << "1,234,567";
        // The sign must not be counted as a digit when the groups of three are formed.
        QTest::newRow("negative") << qint64(-1234567) << "-1,234,567";
    }
    void counts()
    {
        QFETCH(qint64, number);
        QFETCH(QString, comma);
        QCOMPARE(formatNumberWithComma(number), comma);
    }

    void minutesText()
    {
        QCOMPARE(formatSeconds2(0), QStringLiteral("0分钟"));
        // The number is taken as minutes and not split into hours, so 95 stays 95.
        QCOMPARE(formatSeconds2(95), QStringLiteral("95分钟"));
    }

    // Days are rounded up and do not go below 0: 1 ms ahead gives 1, exactly 2 days gives 2, and
    // one second more gives 3. The rows also cover ISO text with and without milliseconds and the
    // form with a blank between date and time.
    void daysUntil_data()
    {
        // A fixed moment is passed in, so the results do not depend on the clock.
        const QDateTime now(QDate(2024, 3, 5), QTime(9, 7, 2));
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("days");
        QTest::newRow("empty") << now << QString() << "0";
        QTest::newRow("1 ms ahead") << now << now.addMSecs(1).toString(Qt::ISODateWithMs) << "1";
        QTest::newRow("1 s past") << now << now.addSecs(-1).toString(Qt::ISODate) << "0";
        QTest::newRow("exactly 2 days") << now << now.addDays(2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "2";
        QTest::newRow("2 days and a bit")
            << now << now.addDays(2).addSecs(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "3";
    }
    void daysUntil()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QFETCH(QString, days);
        // A failed parse becomes the word "error", which matches no row and shows up clearly in
        // the output.
        QCOMPARE(formatDate(text, now).value_or(QStringLiteral("error")), days);
    }

    void daysUntilRejectsGarbage() { QVERIFY(!formatDate(QStringLiteral("not a date")).has_value()); }

    // Empty or broken text falls back to an empty object, while a list or a bare number at the top
    // level is accepted as it is.
    void jsonDecode()
    {
        QCOMPARE(getJsonDecode(QString()), QJsonValue(QJsonObject()));
        QCOMPARE(getJsonDecode(QStringLiteral("{broken")), QJsonValue(QJsonObject()));
        QCOMPARE(getJsonDecode(QStringLiteral("{\"a\":1}")).toObject().value(QStringLiteral("a")).toInt(), 1);
        QCOMPARE(getJsonDecode(QStringLiteral("[1,2]")).toArray().size(), 2);
        QCOMPARE(getJsonDecode(QStringLiteral("7")).toInt(), 7);
    }

    // One lock for every throttled action: a second screen's action within the
    // first one's lock time is dropped; after it, actions run again.
    void throttleIsShared()
    {
        // An earlier user of throttle may still hold the shared lock, and then the first action
        // below would be dropped.
        QTRY_VERIFY_WITH_TIMEOUT(!throttleLocked(), 3000);
        QStringList ran;
        throttle([&ran] { ran << QStringLiteral("home"); }, 150);
        throttle([&ran] { ran << QStringLiteral("queue"); }, 150);
        // Checked without running the event loop, so the first action must have run inside the
        // call itself.
        QCOMPARE(ran, QStringList{QStringLiteral("home")});
        QTRY_VERIFY_WITH_TIMEOUT(!throttleLocked(), 1000);
        throttle([&ran] { ran << QStringLiteral("queue"); }, 10);
        QCOMPARE(ran, (QStringList{QStringLiteral("home"), QStringLiteral("queue")}));
        // Leaves the lock free for whatever runs next.
        QTRY_VERIFY_WITH_TIMEOUT(!throttleLocked(), 1000);
    }

    void debounceRunsEveryCall()
    {
        int runs = 0;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 3; ++i)
            debounce2([&runs] { ++runs; });
        // Runs the event loop for 300 ms, so an action due by then would have been counted.
        QTest::qWait(300);
        QCOMPARE(runs, 0);
        // Reaching 3 shows that a later call does not cancel the earlier ones.
        QTRY_COMPARE_WITH_TIMEOUT(runs, 3, 2000);
        QVERIFY(clock.elapsed() >= 500);
    }
};

HALVANE_TEST(HelpersTest);

#include "tst_helpers.moc"
