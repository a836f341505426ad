/*
 * Covers the store from the server's answer to the payment code. GoodsCatalogue::fromBody() splits
 * the answer into coin and time-card items, GoodsCard::prepare() turns a list of items into cards,
 * and a card's item is what ChargeAmounts later reads for the payment page. PayCode is a small
 * state machine driven by requestStarted(), answered() and expire(). The layers differ in
 * strictness: the catalogue replaces odd input by defaults, the cards stop at it, and the amounts
 * convert it. Prices are whole fen throughout and become yuan only in the texts.
 */
#include "test_registry.h"

#include "core/store/charge_amounts.h"
#include "core/store/goods_card.h"
#include "core/store/goods_catalogue.h"
#include "core/store/pay_code.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text that does not parse gives an empty object, the same value the failed-call row uses, so a
// broken literal would look like an empty answer.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Reduces items to their ids, in order, so one comparison checks both the selection and the
// sequence. An id that is no whole number would read as 0.
QStringList idsOf(const QJsonArray& items)
{
    QStringList ids;
    for (const QJsonValue& item : items)
        ids << QString::number(item.toObject().value(u"id"_s).toInt());
    return ids;
}

// Reads the id through card.item(), so the comparison also shows that each card kept the item it
// was made from.
QStringList idsOf(const QList<GoodsCard>& cards)
{
    QStringList ids;
    for (const GoodsCard& card : cards)
        ids << QString::number(card.item().value(u"id"_s).toInt());
    return ids;
}

} // namespace

// The store's catalogue split by type, the cards prepared from it, their
// badges and price texts, the payment page's amounts and the life of a
// payment code.
class StoreRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Types 1 and 3 go to the coin tab in answer order, every other type to
    // the time-card tab; the tip falls back to the default when none is given.
    void catalogueSplit_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("coins");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QString>("tip");
        // Taken from the class itself, so rewording the default tip does not break the rows.
        const QString fallback = GoodsCatalogue::defaultTip();
        QTest::newRow("only time cards") << json(
            R"({"sku_list":[{"id":1,"type":2},{"id":2,"type":2}],"tips":"夜间半价"})")
                                         << QStringList() << QStringList{u"1"_s, u"2"_s} << u"夜间半价"_s;
        // Ids 1, 3 and 4 have types 3, 1 and 3. They stay in answer order and are not grouped by
        // type.
        QTest::newRow("type 3 beside type 1, in order")
            << json(R"({"sku_list":[{"id":1,"type":3},{"id":2,"type":2},{"id":3,"type":1},{"id":4,"type":3}]})")
            << QStringList{u"1"_s, u"3"_s, u"4"_s} << QStringList{u"2"_s} << fallback;
        // An empty tip counts as no tip, just like a null, absent or non-text one in the other
        // rows.
        QTest::newRow("other and missing types are time cards")
            << json(R"({"sku_list":[{"id":1,"type":0},{"id":2},{"id":3,"type":7}],"tips":""})") << QStringList()
            << QStringList{u"1"_s, u"2"_s, u"3"_s} << fallback;
        QTest::newRow("null list, null tip")
            << json(R"({"sku_list":null,"tips":null})") << QStringList() << QStringList() << fallback;
        // An empty body needs no special case by the caller: it gives two empty tabs and the
        // default tip.
        QTest::newRow("failed call: empty body") << QJsonObject() << QStringList() << QStringList() << fallback;
        QTest::newRow("tip that is no text")
            << json(R"({"sku_list":[],"tips":5})") << QStringList() << QStringList() << fallback;
    }
    void catalogueSplit()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, coins);
        QFETCH(QStringList, times);
        QFETCH(QString, tip);
        const GoodsCatalogue catalogue = GoodsCatalogue::fromBody(body);
        QCOMPARE(idsOf(catalogue.coinItems()), coins);
        QCOMPARE(idsOf(catalogue.timeItems()), times);
        QCOMPARE(catalogue.tip(), tip);
    }

    void badgeWidth_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<int>("width");
        QTest::newRow("no mark") << QString() << 0;
        QTest::newRow("one character") << u"荐"_s << 40;
        QTest::newRow("two characters") << u"热卖"_s << 40;
        // The rows follow 18 + 11 per character with a floor of 40: one character would give 29
        // and is raised to 40, two give exactly 40, three give 51, and five give 73. No mark is
        // apart from this and takes 0.
        QTest::newRow("three characters") << u"超划算"_s << 51;
        QTest::newRow("four characters") << u"限时特惠"_s << 62;
        QTest::newRow("five characters") << u"新人专享价"_s << 73;
    }
    void badgeWidth()
    {
        QFETCH(QString, mark);
        QFETCH(int, width);
        QCOMPARE(GoodsCard::badgeWidth(mark), width);
    }

    void priceText_data()
    {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("text");
        // The cast is needed because the column is qint64 and a streamed plain int would not match
        // its type. Fen are divided by 100 and trailing zeros dropped: 990 gives 9.9, 2000 gives
        // 20.
        QTest::newRow("9.9") << qint64(990) << u"¥9.9"_s;
        QTest::newRow("19.9") << qint64(1990) << u"¥19.9"_s;
        QTest::newRow("free") << qint64(0) << u"¥0"_s;
        QTest::newRow("whole yuan") << qint64(2000) << u"¥20"_s;
        // The zero inside the fraction has to stay: 1205 fen is 12.05, not 12.5.
        QTest::newRow("two places") << qint64(1205) << u"¥12.05"_s;
    }
    void priceText()
    {
        QFETCH(qint64, fen);
        QFETCH(QString, text);
        QCOMPARE(GoodsCard::priceText(fen), text);
    }

    // A bad item ends the tab's cards there; the cards before it stay.
    void cardsStopAtBadItem_data()
    {
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<bool>("failed");
        // The shared json() helper answers objects only, so arrays need their own parser here.
        const auto items = [](const char* text) { return QJsonDocument::fromJson(QByteArray(text)).array(); };
        // An empty mark and a price of 0 are both valid; only a missing or wrongly typed field
        // makes an item bad.
        QTest::newRow("all good") << items(R"([{"id":1,"mark":"","price":990,"origin_price":1990},
                                               {"id":2,"mark":"热卖","price":0,"origin_price":0}])")
                                  << QStringList{u"1"_s, u"2"_s} << false;
        // Item 3 is good but comes after the bad item 2, so it is dropped too; preparation stops
        // there and does not skip ahead.
        QTest::newRow("second without mark")
            << items(R"([{"id":1,"mark":"","price":1,"origin_price":1},{"id":2,"price":1,"origin_price":1},
                         {"id":3,"mark":"","price":1,"origin_price":1}])")
            << QStringList{u"1"_s} << true;
        QTest::newRow("null mark") << items(R"([{"id":1,"mark":null,"price":1,"origin_price":1}])") << QStringList()
                                   << true;
        QTest::newRow("price as text") << items(
            R"([{"id":1,"mark":"","price":1,"origin_price":1},{"id":2,"mark":"","price":"990","origin_price":1}])")
                                       << QStringList{u"1"_s} << true;
        // Prices must be whole fen. Being a JSON number is not enough, so 9.5 is refused instead
        // of rounded.
        QTest::newRow("price with fen fraction")
            << items(R"([{"id":1,"mark":"","price":9.5,"origin_price":10}])") << QStringList() << true;
        QTest::newRow("list price missing") << items(R"([{"id":1,"mark":"","price":100}])") << QStringList() << true;
        QTest::newRow("an item that is no map")
            << items(R"([{"id":1,"mark":"","price":1,"origin_price":1},7])") << QStringList{u"1"_s} << true;
    }
    void cardsStopAtBadItem()
    {
        QFETCH(QJsonArray, items);
        QFETCH(QStringList, cards);
        QFETCH(bool, failed);
        QString error;
        const QList<GoodsCard> prepared = GoodsCard::prepare(items, error);
        QCOMPARE(idsOf(prepared), cards);
        // The error text is the only sign that cards were cut off, as the returned list may still
        // hold the good ones. It must stay empty exactly when no item failed.
        QCOMPARE(!error.isEmpty(), failed);
    }

    // A card reads its texts; a name or description that is no text shows
    // as its text form.
    void cardTexts()
    {
        QString error;
        // The id is text and the name a number, and the card is still made: unlike mark and the
        // two prices, these fields are not held to a type.
        const QList<GoodsCard> cards = GoodsCard::prepare(
            QJsonDocument::fromJson(R"([{"id":"a","name":300,"desc":"有效期7天","mark":"限时特惠","price":990,
                                        "origin_price":1990,"extra":true}])")
                .array(),
            error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards[0].name(), u"300"_s);
        QCOMPARE(cards[0].desc(), u"有效期7天"_s);
        QCOMPARE(cards[0].mark(), u"限时特惠"_s);
        QCOMPARE(cards[0].price(), qint64(990));
        QCOMPARE(cards[0].originPrice(), qint64(1990));
        // The whole item goes on to the payment page.
        QCOMPARE(cards[0].item().value(u"extra"_s), QJsonValue(true));
    }

    void chargeAmounts_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("originLine");
        QTest::addColumn<QString>("saving");
        // The saving is list price minus price in fen: 1990 - 990 = 1000, shown as ¥10. The origin
        // line ends in a space because the saving text follows it as a separate piece.
        QTest::newRow("discounted") << json(R"({"id":1,"price":990,"origin_price":1990})") << u"9.9"_s
                                    << u"原价 ¥19.9，已优惠 "_s << u"¥10"_s;
        QTest::newRow("no discount") << json(R"({"id":1,"price":600,"origin_price":600})") << u"6"_s
                                     << u"原价 ¥6，已优惠 "_s << u"¥0"_s;
        QTest::newRow("nothing given") << json(R"({"id":1})") << u"0"_s << u"原价 ¥0，已优惠 "_s << u"¥0"_s;
        // Text is accepted as a price here, although GoodsCard::prepare() refuses it: 1990 - 1205
        // = 785 fen gives ¥7.85.
        QTest::newRow("price as text") << json(R"({"id":1,"price":"1205","origin_price":1990})") << u"12.05"_s
                                       << u"原价 ¥19.9，已优惠 "_s << u"¥7.85"_s;
    }
    void chargeAmounts()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, amount);
        QFETCH(QString, originLine);
        QFETCH(QString, saving);
        // The constructor changes the item it is given, so the argument must be a modifiable
        // object. QFETCH made a copy, which leaves the row's data untouched.
        const ChargeAmounts amounts(item);
        QCOMPARE(amounts.amount(), amount);
        QCOMPARE(amounts.originLine(), originLine);
        QCOMPARE(amounts.saving(), saving);
        // A missing amount is written into the item as 0.
        QVERIFY(item.contains(u"price"_s));
        QVERIFY(item.contains(u"origin_price"_s));
    }

    // The code's states: making, failed, shown, expired, and a renewal that
    // keeps the cover until its code comes or keeps it when it fails.
    void payCodeLife()
    {
        const QJsonObject first{{u"wx_code_url"_s, u"weixin://pay/1"_s}};
        const QJsonObject second{{u"wx_code_url"_s, u"weixin://pay/2"_s}};
        PayCode code;
        QCOMPARE(code.view(), PayCode::View::making);
        // Expiring does nothing until a code has been shown, so an early timer cannot cover the
        // waiting view.
        code.expire();
        QVERIFY2(!code.expired(), "nothing to expire before the first code");
        code.requestStarted();
        // answered() returns true only when the body brings a usable code. With no earlier code to
        // fall back on, a failure becomes the failed view.
        QVERIFY(!code.answered(QJsonObject()));
        QCOMPARE(code.view(), PayCode::View::failed);
        // A new request leaves the failed view and goes back to making, so a retry needs no other
        // reset.
        code.requestStarted();
        QCOMPARE(code.view(), PayCode::View::making);
        // A present but empty wx_code_url is treated like a missing one.
        QVERIFY(!code.answered(QJsonObject{{u"wx_code_url"_s, QString()}}));
        QCOMPARE(code.view(), PayCode::View::failed);
        code.requestStarted();
        QVERIFY(code.answered(first));
        QCOMPARE(code.view(), PayCode::View::code);
        QCOMPARE(code.url(), u"weixin://pay/1"_s);
        QVERIFY(!code.expired());
        // Expiry only sets the cover: the view and the old address stay, which the checks after
        // the failed renewal rely on.
        code.expire();
        QVERIFY(code.expired());
        code.requestStarted();
        QVERIFY2(code.expired() && code.requesting(), "the cover stays while the renewal is on its way");
        // The same empty answer that led to the failed view earlier now leaves the view at code,
        // because there is an old code to keep.
        QVERIFY(!code.answered(QJsonObject()));
        QVERIFY2(code.expired() && code.url() == u"weixin://pay/1"_s, "a failed renewal keeps code and cover");
        QCOMPARE(code.view(), PayCode::View::code);
        code.requestStarted();
        QVERIFY(code.answered(second));
        // Only a successful answer lifts the cover, and it replaces the address in the same step,
        // so the old code is not shown uncovered.
        QVERIFY(!code.expired());
        QCOMPARE(code.url(), u"weixin://pay/2"_s);
    }
};

HALVANE_TEST(StoreRulesTest);

#include "tst_store_rules.moc"
