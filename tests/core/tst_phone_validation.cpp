/*
 * Covers the small rules the phone forms rely on: which numbers are accepted, how the resend
 * countdown runs, how a gift list becomes a stored marker, and which addresses may be opened in a
 * browser. Most cases are tables of input and expected result passed to one function. The
 * countdown cases run real timers at shortened intervals, and the storage case writes a value
 * first and reads it back afterwards. A new ClientWorld is built before each case.
 */
#include "test_registry.h"

#include "client_world.h"

#include "core/login/new_user_gift.h"
#include "core/login/phone_validation.h"
#include "core/login/protocol_urls.h"
#include "core/login/sms_countdown.h"
#include "core/state/preference_store.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Text that is not a JSON array gives an empty array and no error, so a typing mistake in a row
// would look like the "empty list" case.
QJsonArray jsonArray(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).array();
}

} // namespace

// The pure rules under the phone login and binding forms.
class PhoneValidationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ClientWorld> m_world;

private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row. If the store is
    // not open, the check fails here and the case itself is not run.
    void init()
    {
        m_world = std::make_unique<ClientWorld>();
        QVERIFY(PreferenceStore::instance().isOpen());
    }

    void phoneNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The accepted form is exactly eleven ASCII digits, the first of them 1. Each refused row
        // breaks that form in one way, so a failure points to the part of the rule that changed.
        QTest::newRow("eleven digits from 1") << QStringLiteral("13800138000") << true;
        QTest::newRow("starts with 2") << QStringLiteral("23800138000") << false;
        QTest::newRow("ten digits") << QStringLiteral("1380013800") << false;
        QTest::newRow("twelve digits") << QStringLiteral("138001380001") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("letter inside") << QStringLiteral("1380013800a") << false;
        QTest::newRow("leading space") << QStringLiteral(" 13800138000") << false;
        // A pattern that ends in a plain "$" also matches just before a final newline, so this row
        // holds the check to the whole string.
        QTest::newRow("trailing newline") << QStringLiteral("13800138000\n") << false;
        // QChar::isDigit and Unicode-aware patterns accept these digits too. The next row starts
        // with an ASCII 1, so a test of the first character alone would not refuse it.
        QTest::newRow("full-width digits") << QStringLiteral("１３８００１３８０００") << false;
        QTest::newRow("arabic-indic digits") << QStringLiteral("1٣٨٠٠١٣٨٠٠٠") << false;
    }

    void phoneNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(validatePhoneNumber(text), valid);
    }

    // "60s" at the send, one second less per tick down to "1s", then back to
    // the send text on the 60th tick.
    void countdownRunsSixtyTicks()
    {
        SmsCountdown countdown;
        // The short interval lets all sixty ticks pass well within the five-second wait below.
        countdown.setTickInterval(2);
        QStringList labels;
        // Connected before begin(), because the change to "60s" made by begin() has to be the
        // first label recorded.
        connect(&countdown, &SmsCountdown::changed, this, [&] { labels << countdown.label(); });
        QCOMPARE(countdown.label(), QStringLiteral("发送验证码"));
        QVERIFY(!countdown.counting());

        countdown.begin();
        QVERIFY(countdown.counting());
        QCOMPARE(countdown.label(), QStringLiteral("60s"));
        QTRY_VERIFY_WITH_TIMEOUT(!countdown.counting(), 5000);

        QStringList expected;
        // Builds 61 labels in all: "60s" down to "1s", then the send text. There is no "0s", since
        // the sixtieth tick goes straight back to the idle text.
        for (int s = 60; s >= 1; --s)
            expected << QString::number(s) + QLatin1Char('s');
        expected << QStringLiteral("发送验证码");
        QCOMPARE(labels, expected);
        // When the run ends the counter is back at 60 and not left at 0, ready for the next
        // begin().
        QCOMPARE(countdown.secondsLeft(), 60);
    }

    // Two countdowns never share state, and a finished one can run again.
    void countdownsAreIndependentAndRestart()
    {
        SmsCountdown a;
        SmsCountdown b;
        a.setTickInterval(1);
        // The interval is so long that this countdown cannot tick while the other one runs out.
        // Any label other than "60s" afterwards would mean that the two share a timer or a
        // counter.
        b.setTickInterval(100000);
        a.begin();
        b.begin();
        QTRY_VERIFY_WITH_TIMEOUT(!a.counting(), 5000);
        QVERIFY(b.counting());
        QCOMPARE(b.label(), QStringLiteral("60s"));
        // Lengthened before the restart so that no tick can come between begin() and the reading
        // of the label.
        a.setTickInterval(100000);
        a.begin();
        QCOMPARE(a.label(), QStringLiteral("60s"));
        QVERIFY(a.counting());
    }

    void giftMarker_data()
    {
        QTest::addColumn<QByteArray>("prizes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("failed");
        // The marker is type, value and period joined by dashes. A missing period becomes 24, so
        // type 2 and value 30 give "2-30-24". Numbers and numeric text are treated alike, as the
        // next row shows.
        QTest::newRow("period absent gives 24")
            << QByteArray(R"([{"sale_list":[{"sale_type":2,"sale_value":30}]}])") << QStringLiteral("2-30-24") << false;
        QTest::newRow("period given as text")
            << QByteArray(R"([{"sale_list":[{"sale_type":"1","sale_value":"500","sale_period":"48"}]}])")
            << QStringLiteral("1-500-48") << false;
        QTest::newRow("null period counts as absent")
            << QByteArray(R"([{"sale_list":[{"sale_type":1,"sale_value":5,"sale_period":null}]}])")
            << QStringLiteral("1-5-24") << false;
        // The second sale (9, 9) and the second prize (8, 8) are decoys: neither may appear in the
        // marker.
        QTest::newRow("first sale of first prize only")
            << QByteArray(R"([{"sale_list":[{"sale_type":1,"sale_value":1,"sale_period":"2"},)"
                          R"({"sale_type":9,"sale_value":9}]},{"sale_list":[{"sale_type":8,"sale_value":8}]}])")
            << QStringLiteral("1-1-2") << false;
        QTest::newRow("empty list") << QByteArray("[]") << QString() << true;
        QTest::newRow("prize without sales") << QByteArray(R"([{"name":"x"}])") << QString() << true;
        QTest::newRow("empty sale list") << QByteArray(R"([{"sale_list":[]}])") << QString() << true;
        // The list is not empty, but its element is a number and not an object, so there is no
        // sale to read.
        QTest::newRow("prize not a map") << QByteArray(R"([3])") << QString() << true;
    }

    void giftMarker()
    {
        QFETCH(QByteArray, prizes);
        QFETCH(QString, text);
        QFETCH(bool, failed);
        const NewUserGiftMarker marker = newUserGiftMarker(jsonArray(prizes.constData()));
        QCOMPARE(marker.text, text);
        // Text and error exclude each other in these rows: a failed one has an error and an empty
        // text, a good one has a text and no error.
        QCOMPARE(!marker.error.isEmpty(), failed);
    }

    // Only a usable list writes the marker; a broken one leaves the old value.
    void giftIsStoredOnlyFromAUsableList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("stored");
        QTest::newRow("gift") << QByteArray(R"({"prize_list":[{"sale_list":[{"sale_type":3,"sale_value":60}]}]})")
                              << QStringLiteral("3-60-24");
        QTest::newRow("no prize_list") << QByteArray(R"({"uid":1})") << QStringLiteral("old");
        QTest::newRow("empty prize_list") << QByteArray(R"({"prize_list":[]})") << QStringLiteral("old");
        QTest::newRow("prize_list not a list") << QByteArray(R"({"prize_list":"x"})") << QStringLiteral("old");
        QTest::newRow("prize without sales") << QByteArray(R"({"prize_list":[{}]})") << QStringLiteral("old");
    }

    void giftIsStoredOnlyFromAUsableList()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, stored);
        // Stored beforehand so that a value left alone can be told apart from one overwritten with
        // an empty text.
        saveDataFromCache(newUserGiftKey, QStringLiteral("old"));
        storeNewUserGift(QJsonDocument::fromJson(body).object(), QStringLiteral("new user activity : "));
        QCOMPARE(getDataFromCache(newUserGiftKey), stored);
    }

    void browsableUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("browsable");
        // Three things are needed: a scheme, which must be http or https in either case, and a
        // host. A port or a path makes no difference.
        QTest::newRow("https") << QStringLiteral("https://example.com/agreement.html") << true;
        QTest::newRow("http with port") << QStringLiteral("http://127.0.0.1:8080/p") << true;
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://example.com/") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("custom handler") << QStringLiteral("ms-settings:privacy") << false;
        // The scheme is allowed here, so only the missing host can refuse it.
        QTest::newRow("no host") << QStringLiteral("http://") << false;
        QTest::newRow("bare path") << QStringLiteral("/usr/bin/xterm") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void browsableUrls()
    {
        QFETCH(QString, url);
        QFETCH(bool, browsable);
        QCOMPARE(isBrowsableUrl(url), browsable);
    }
};

HALVANE_TEST(PhoneValidationTest);
#include "tst_phone_validation.moc"
