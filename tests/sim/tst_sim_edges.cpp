// Edge states of the store, account and activity screens, made while the
// real korvi-sim runs, through its operator API only: the new-user gift,
// history rows of any kind, the catalogue, exchange codes, binding codes
// scanned by run, and the journal of what the client sent.
#include "sim_process.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sent in the body of the login and QR-code requests that this file builds by hand; the tests
// never look at its value in an answer.
const QString kFlow = QStringLiteral("KORVI_TESTFLOW0001");
const QString kKey = QStringLiteral("halvane-dev-access");
// Handed to the process by initTestCase with --fixed-captcha and sent back by phoneLogin as the
// code. Both uses must share this one value, or phone logins here are refused.
const QString kCaptcha = QStringLiteral("135246");

// An answer with no body, or with one that is not an object, gives an empty object. A later
// toInt() then yields 0 and toString() an empty text, so a refused call can look like a zero
// balance unless its code is checked too.
QJsonObject body(const QJsonObject& answer)
{
    return answer.value(QStringLiteral("body")).toObject();
}

// The offset counts rows, not pages: with the fixed limit of 10 the third page is page(20).
// historyRowsPage multiplies its page number by the same 10, so the two must change together.
QJsonObject page(int offset)
{
    return {{u"offset"_s, offset},
            {u"limit"_s, 10},
            {u"order"_s, u"desc"_s},
            {u"sorts"_s, u"update_time"_s},
            {u"cond_list"_s, QJsonArray{}}};
}

// The id is a QJsonValue so that a number, a text or even an array can be tried. The name is built
// from it, so id "t2" is called 商品t2, and catalogueAtRunTime later looks for a card of exactly
// that name.
QJsonObject item(const QJsonValue& id, int type, int price, int originPrice, const QString& mark,
                 const QJsonObject& gives)
{
    QJsonObject o{
        {u"id"_s, id},          {u"type"_s, type},   {u"name"_s, QString(u"商品"_s + id.toVariant().toString())},
        {u"desc"_s, u"说明"_s}, {u"price"_s, price}, {u"origin_price"_s, originPrice},
        {u"mark"_s, mark}};
    // Runs last, so a key in gives replaces a field set above. The refusal rows use this to put in
    // values the typed parameters cannot carry, such as price 9.9 or the number 2 as mark.
    for (auto it = gives.begin(); it != gives.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// What the client sees of an item.
QJsonObject shown(QJsonObject o)
{
    // What an item gives is known to the operator only, so these three keys must be absent from
    // the client's list. The object came by value, so the caller's item keeps them for its own
    // use.
    for (const char* k : {"coin", "minutes", "valid_hours"})
        o.remove(QLatin1String(k));
    return o;
}

} // namespace

// One simulator process serves the whole class: initTestCase starts it, and init resets it before
// every test and every data row. Tests may therefore change the gift, the catalogue or a balance
// freely and still count on the seeded numbers. Client calls go through as(), which logs a user in
// when first needed, and operator calls go straight to m_sim.
class TstSimEdges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void newUserGift_data();
    void newUserGift();
    void historyRowsPage_data();
    void historyRowsPage();
    void addedWaitingOrderStaysAsGiven();
    void catalogueAtRunTime();
    void catalogueRefusals_data();
    void catalogueRefusals();
    void exchangeCodesAtRunTime();
    void bindingCodeScannedByRun();
    void renameTakesFifteenUnits();
    void journalShowsWhatWasSent();

private:
    // With addUid left at true the user's uid is put in the request body as well, as the journal
    // test shows. Endpoints that refuse a uid in the body need false.
    QJsonObject as(qint64 uid, const QString& endpoint, const QJsonObject& request = {}, bool addUid = true);
    QJsonObject phoneLogin(const QString& phone);
    QJsonObject userState(qint64 uid);
    qint64 cardHours(qint64 uid, const QString& cardName);
    bool payFor(qint64 uid, const QJsonValue& saleId);
    SimProcess m_sim;
    // Session tokens by uid, filled by as() and phoneLogin and valid for one test only. A user
    // found here is not logged in again.
    QHash<qint64, QString> m_tokens;
};

void TstSimEdges::initTestCase()
{
    // Qt Test runs none of the tests when initTestCase fails, so a simulator that does not start
    // is reported once, here.
    QVERIFY(m_sim.start({u"--fixed-captcha"_s, kCaptcha}));
}

void TstSimEdges::init()
{
    // Brings back the seeded state the expected numbers start from, such as 120 coins and 300
    // minutes for user 10001 and seven catalogue items. The cached tokens are dropped with it, so
    // that each test makes its own logins.
    QVERIFY(m_sim.admin(u"reset"_s, {}).value(u"ok"_s).toBool());
    m_tokens.clear();
}

QJsonObject TstSimEdges::as(qint64 uid, const QString& endpoint, const QJsonObject& request, bool addUid)
{
    // The first call for a user performs a whole QR login, which itself sends requests and binds
    // WeChat. A test that counts requests or needs an unbound account must let this happen first
    // and then clean up.
    if (!m_tokens.contains(uid))
        m_tokens.insert(uid, m_sim.qrLogin(uid, QStringLiteral("machine-%1").arg(uid)));
    return m_sim.call(endpoint, request, m_tokens.value(uid), uid, QStringLiteral("machine-%1").arg(uid), addUid);
}

QJsonObject TstSimEdges::phoneLogin(const QString& phone)
{
    // The code has to be asked for before it can be checked. This answer is not looked at; if it
    // was refused, the caller notices by the empty object that comes back from the login below.
    m_sim.call(u"getcaptcha"_s, {{u"flow_id"_s, kFlow}, {u"phone"_s, phone}, {u"mode"_s, 0}});
    const QJsonObject login = body(m_sim.call(u"checkcaptcha"_s,
                                              {{u"flow_id"_s, kFlow},
                                               {u"phone"_s, phone},
                                               {u"code"_s, kCaptcha},
                                               {u"mode"_s, 0},
                                               {u"access_key"_s, kKey},
                                               {u"setup_channel"_s, u""_s}}));
    // Stored so that as() carries on with this phone session. Without it the next call would make
    // a QR login for the same account and replace the session under test.
    m_tokens.insert(login.value(u"uid"_s).toInteger(), login.value(u"token"_s).toString());
    return login;
}

QJsonObject TstSimEdges::userState(qint64 uid)
{
    // Reads the operator's view, which needs no session and so has no effect on the user's login.
    // An unknown uid gives an empty object.
    for (const auto& v : m_sim.adminGet(u"state"_s).value(u"users"_s).toArray())
        if (v.toObject().value(u"uid"_s).toInteger() == uid)
            return v.toObject();
    return {};
}

// How long a user's card of that name is valid, in hours from now.
qint64 TstSimEdges::cardHours(qint64 uid, const QString& cardName)
{
    // The simulator's own clock is the reference, because it can be moved ahead of real time by an
    // advance. Hours counted from the test's clock would then be wrong.
    const qint64 now = m_sim.adminGet(u"clock"_s).value(u"epoch_ms"_s).toInteger();
    for (const auto& v : userState(uid).value(u"cards"_s).toArray()) {
        const QJsonObject card = v.toObject();
        if (card.value(u"name"_s).toString() != cardName)
            continue;
        const QDateTime until = QDateTime::fromString(card.value(u"card_period"_s).toString(),
                                                      u"yyyy-MM-dd HH:mm:ss"_s);
        // Rounding absorbs the time between making the card and asking for it: a 48 hour card read
        // two seconds later has 47.9994 hours left and still counts as 48.
        return qRound64(double(until.toMSecsSinceEpoch() - now) / 3'600'000.0);
    }
    // Tells "no such card" apart from 0, which would be a card about to run out.
    return -1;
}

// Orders the item and pays for it.
bool TstSimEdges::payFor(qint64 uid, const QJsonValue& saleId)
{
    // The payment names the order just made, not the user, so another order of the same user that
    // is still waiting cannot be paid by mistake. A refused order returns false without a payment
    // being tried.
    const QJsonObject order = as(uid, u"nativeprepay"_s, {{u"sale_id"_s, saleId}});
    return SimProcess::code(order) == 0
        && m_sim.admin(u"pay"_s, {{u"order_id"_s, body(order).value(u"order_id"_s)}}).value(u"ok"_s).toBool();
}

// In these rows type 1 gives coins and type 101 gives minutes. The operator may write the period
// as a number or as text, but the client must get text, so 48 goes in and "48" is expected. Coins
// go straight to the balance and make no card, hence -1.
void TstSimEdges::newUserGift_data()
{
    QTest::addColumn<QJsonObject>("gift"); // POST /sim/gift
    QTest::addColumn<QJsonValue>("sale");  // the prize_list's sale; undefined: no prize_list
    QTest::addColumn<int>("coin");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("cardHours"); // -1: no card
    QTest::newRow("coins, 48 hours") << QJsonObject{{u"sale_type"_s, 1}, {u"sale_value"_s, 50}, {u"sale_period"_s, 48}}
                                     << QJsonValue(QJsonObject{
                                            {u"sale_type"_s, 1}, {u"sale_value"_s, 50}, {u"sale_period"_s, u"48"_s}})
                                     << 50 << 0 << -1;
    QTest::newRow("minutes, 72 hours")
        << QJsonObject{{u"sale_type"_s, 101}, {u"sale_value"_s, 30}, {u"sale_period"_s, u"72"_s}}
        << QJsonValue(QJsonObject{{u"sale_type"_s, 101}, {u"sale_value"_s, 30}, {u"sale_period"_s, u"72"_s}}) << 0 << 30
        << 72;
    // 73 hours is three days and one hour, so an expiry cut to whole days would show up here
    // though 72 hours would pass.
    QTest::newRow("minutes, 73 hours")
        << QJsonObject{{u"sale_type"_s, 101}, {u"sale_value"_s, 45}, {u"sale_period"_s, 73}}
        << QJsonValue(QJsonObject{{u"sale_type"_s, 101}, {u"sale_value"_s, 45}, {u"sale_period"_s, u"73"_s}}) << 0 << 45
        << 73;
    // The key itself is left out (not ""); the card then lasts 24 hours.
    QTest::newRow("period left out") << QJsonObject{{u"sale_type"_s, 101}, {u"sale_value"_s, 60}}
                                     << QJsonValue(QJsonObject{{u"sale_type"_s, 101}, {u"sale_value"_s, 60}}) << 0 << 60
                                     << 24;
    // Undefined has to be named: a default QJsonValue is null, which isUndefined() does not
    // report, and the test would then look for a prize list.
    QTest::newRow("no gift") << QJsonObject{{u"none"_s, true}} << QJsonValue(QJsonValue::Undefined) << 0 << 0 << -1;
}

void TstSimEdges::newUserGift()
{
    QFETCH(QJsonObject, gift);
    QFETCH(QJsonValue, sale);
    // Set before the account exists, because the gift is handed out at the first login.
    QVERIFY(m_sim.admin(u"gift"_s, gift).value(u"ok"_s).toBool());
    const QJsonObject login = phoneLogin(u"15900001111"_s);
    const QJsonArray prizes = login.value(u"prize_list"_s).toArray();
    // Compares the presence of the key, so an empty prize_list sent when there is no gift fails as
    // well.
    QCOMPARE(login.contains(u"prize_list"_s), !sale.isUndefined());
    if (!sale.isUndefined()) {
        QCOMPARE(prizes.size(), 1);
        // The sale is compared as a whole. In the row with the period left out, an added
        // sale_period fails even if it is empty.
        QCOMPARE(prizes.first().toObject().value(u"sale_list"_s), QJsonValue(QJsonArray{sale}));
    }
    const qint64 uid = login.value(u"uid"_s).toInteger();
    const QJsonObject user = body(as(uid, u"getuserinfo"_s));
    QTEST(user.value(u"coin"_s).toInt(), "coin");
    QTEST(user.value(u"duration"_s).toInt(), "minutes");
    // QTEST compares with a column of type int, so the qint64 result is cast. The name in quotes
    // is the column, not the method.
    QTEST(int(cardHours(uid, u"新人体验卡"_s)), "cardHours");
    // Once per account: the next login carries no gift.
    QVERIFY(!phoneLogin(u"15900001111"_s).contains(u"prize_list"_s));
}

// The total must equal count, so rows may be added without replace only for a user with no such
// history: 10001 starts with none, while the rows for 10005 replace what was seeded. pageSizes
// lists the rows expected at offsets 0, 10, 20 and so on.
void TstSimEdges::historyRowsPage_data()
{
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QList<int>>("pageSizes");
    // The last 0 asks for offset 20, just past the end. An empty page must still report the total
    // of 20.
    QTest::newRow("20 waiting orders of 1970: two full pages")
        << qint64(10001) << u"orders"_s << QJsonObject{{u"state"_s, 1}, {u"order_time"_s, u"1970-01-01 08:00:00"_s}}
        << 20 << false << QList<int>{10, 10, 0};
    QTest::newRow("orders of an unknown state, replacing the seeded ones")
        << qint64(10005) << u"orders"_s
        << QJsonObject{{u"state"_s, 4}, {u"price"_s, 0}, {u"sale_name"_s, u"未知状态"_s}} << 3 << true << QList<int>{3};
    QTest::newRow("25 cost rows in coins: three pages")
        << qint64(10001) << u"costs"_s << QJsonObject{{u"cost_type"_s, 1}, {u"value"_s, 30}} << 25 << false
        << QList<int>{10, 10, 5};
    // A null in the row means that the client must not see the field at all. The count of 11
    // leaves a single row for the second page.
    QTest::newRow("cost rows in minutes without a zone name")
        << qint64(10005) << u"costs"_s
        << QJsonObject{{u"cost_type"_s, 2}, {u"value"_s, 30}, {u"zone_name"_s, QJsonValue::Null}} << 11 << true
        << QList<int>{10, 1};
}

void TstSimEdges::historyRowsPage()
{
    QFETCH(qint64, uid);
    QFETCH(QString, kind);
    QFETCH(QJsonObject, row);
    QFETCH(int, count);
    QFETCH(bool, replace);
    QFETCH(QList<int>, pageSizes);
    const QJsonObject added = m_sim.admin(
        u"history"_s,
        {{u"uid"_s, uid}, {u"kind"_s, kind}, {u"count"_s, count}, {u"row"_s, row}, {u"replace"_s, replace}});
    QVERIFY(added.value(u"ok"_s).toBool());
    // This is the total after adding, so it also proves that replace removed the seeded rows:
    // three added to any left over would give more than three.
    QCOMPARE(added.value(u"total"_s).toInt(), count);
    const bool orders = kind == u"orders"_s;
    QSet<QString> ids;
    for (int p = 0; p < pageSizes.size(); ++p) {
        const QJsonObject answer = body(as(uid, orders ? u"orderhistory"_s : u"costhistory"_s, page(p * 10)));
        QCOMPARE(answer.value(u"total"_s).toInt(), count);
        const QJsonArray rows = answer.value(orders ? u"order_list"_s : u"cost_list"_s).toArray();
        QCOMPARE(rows.size(), pageSizes.at(p));
        for (const auto& v : rows) {
            const QJsonObject shownRow = v.toObject();
            // Collects ids over all the pages. If paging returned one of 20 rows twice and dropped
            // another, the page sizes would still fit but the set would hold 19.
            ids.insert(shownRow.value(u"id"_s).toString());
            // Only the fields the operator gave are compared; the rest of the row is filled in by
            // the simulator. A null given is expected as a missing field, which reads as
            // undefined.
            for (auto it = row.begin(); it != row.end(); ++it)
                QCOMPARE(shownRow.value(it.key()),
                         it.value().isNull() ? QJsonValue(QJsonValue::Undefined) : it.value());
        }
    }
    QCOMPARE(ids.size(), count);
}

// A waiting order the operator adds is only shown: nobody can pay it, and
// the payment window does not fail it.
void TstSimEdges::addedWaitingOrderStaysAsGiven()
{
    QVERIFY(m_sim
                .admin(u"history"_s,
                       {{u"uid"_s, 10001}, {u"kind"_s, u"orders"_s}, {u"row"_s, QJsonObject{{u"state"_s, 1}}}})
                .value(u"ok"_s)
                .toBool());
    // Payment by uid looks for an order waiting to be paid. The added row has state 1 in the
    // history and still must not be found.
    QVERIFY(!m_sim.admin(u"pay"_s, {{u"uid"_s, 10001}}).value(u"ok"_s).toBool());
    // Moves the simulated clock far enough that the payment window would have run out. The state
    // must stay 1 and the balance at the seeded 120, so the row was neither failed nor paid.
    m_sim.admin(u"advance"_s, {{u"minutes"_s, 30}});
    const QJsonObject
        order = body(as(10001, u"orderhistory"_s, page(0))).value(u"order_list"_s).toArray().first().toObject();
    QCOMPARE(order.value(u"state"_s).toInt(), 1);
    QCOMPARE(body(as(10001, u"getuserinfo"_s)).value(u"coin"_s).toInt(), 120);
}

// The balances below add up step by step: 120 coins, 250 after the old order of 130, 450 after
// item 3. Minutes go from 300 to 390 with item t2. A new purchase put in between changes every
// later number.
void TstSimEdges::catalogueAtRunTime()
{
    // An item ordered before the catalogue changes still gives what it said.
    const QJsonObject before = as(10001, u"nativeprepay"_s, {{u"sale_id"_s, 1002}});
    QCOMPARE(SimProcess::code(before), 0);

    // Number and text ids, a price of 0 and both empty and filled marks stand side by side, to
    // show that each of them is accepted.
    const QJsonArray items{item(1, 1, 990, 1990, u""_s, {{u"coin"_s, 99}}),
                           item(u"t2"_s, 2, 0, 0, u"限时"_s, {{u"minutes"_s, 90}, {u"valid_hours"_s, 48}}),
                           item(3, 3, 1990, 1990, u"超值优惠"_s, {{u"coin"_s, 200}})};
    QVERIFY(m_sim.admin(u"mall"_s, {{u"sku_list"_s, items}, {u"tips"_s, u"运营提示"_s}}).value(u"ok"_s).toBool());
    const QJsonObject mall = body(as(10001, u"mall"_s));
    QCOMPARE(mall.value(u"tips"_s).toString(), u"运营提示"_s);
    const QJsonArray listed = mall.value(u"sku_list"_s).toArray();
    QCOMPARE(listed.size(), items.size());
    // Compared by position, so the order of the list has to be kept, and as whole objects, so
    // anything the client should not see makes it fail.
    for (qsizetype i = 0; i < items.size(); ++i)
        QCOMPARE(listed.at(i).toObject(), shown(items.at(i).toObject()));

    // Item 1002 is no longer on sale here. The order made at the start still pays out its 130
    // coins.
    QVERIFY(m_sim.admin(u"pay"_s, {{u"order_id"_s, body(before).value(u"order_id"_s)}}).value(u"ok"_s).toBool());
    QCOMPARE(body(as(10001, u"getuserinfo"_s)).value(u"coin"_s).toInt(), 120 + 130);
    QVERIFY(payFor(10001, 3));
    QCOMPARE(body(as(10001, u"getuserinfo"_s)).value(u"coin"_s).toInt(), 120 + 130 + 200);
    QVERIFY(payFor(10001, u"t2"_s));
    QCOMPARE(body(as(10001, u"getuserinfo"_s)).value(u"duration"_s).toInt(), 300 + 90);
    // The card takes the item's name and its valid_hours, both set by the operator above.
    QCOMPARE(cardHours(10001, u"商品t2"_s), qint64(48));
    // The old catalogue's items are gone; restoring brings them back.
    QCOMPARE(SimProcess::code(as(10001, u"nativeprepay"_s, {{u"sale_id"_s, 1002}})), 3584470);
    QVERIFY(m_sim.admin(u"mall"_s, {{u"restore"_s, true}}).value(u"ok"_s).toBool());
    // Seven is the size of the built-in catalogue. The refusal test relies on the same number.
    QCOMPARE(body(as(10001, u"mall"_s)).value(u"sku_list"_s).toArray().size(), 7);
}

void TstSimEdges::catalogueRefusals_data()
{
    QTest::addColumn<QJsonObject>("mall");
    // The same item is accepted by catalogueAtRunTime, so the list holding it twice can only fail
    // for the repeated id, and noName only for the missing name.
    const QJsonObject good = item(1, 1, 990, 1990, u""_s, {{u"coin"_s, 99}});
    QJsonObject noName = good;
    noName.remove(u"name"_s);
    QTest::newRow("no list") << QJsonObject{{u"tips"_s, u"x"_s}};
    QTest::newRow("the same id twice") << QJsonObject{{u"sku_list"_s, QJsonArray{good, good}}};
    QTest::newRow("negative price") << QJsonObject{{u"sku_list"_s, QJsonArray{item(2, 1, -1, 0, u""_s, {})}}};
    QTest::newRow("an id that is neither number nor text")
        << QJsonObject{{u"sku_list"_s, QJsonArray{item(QJsonArray{}, 1, 0, 0, u""_s, {})}}};
    // item() takes whole prices, so 9.9 goes in through the last argument, which overwrites the 0.
    QTest::newRow("price with a fraction")
        << QJsonObject{{u"sku_list"_s, QJsonArray{item(2, 1, 0, 0, u""_s, {{u"price"_s, 9.9}})}}};
    QTest::newRow("without a name") << QJsonObject{{u"sku_list"_s, QJsonArray{noName}}};
    QTest::newRow("mark not a text") << QJsonObject{
        {u"sku_list"_s, QJsonArray{item(2, 1, 0, 0, u""_s, {{u"mark"_s, 2}})}}};
}

void TstSimEdges::catalogueRefusals()
{
    QFETCH(QJsonObject, mall);
    // A missing ok reads as false, so the catalogue is checked afterwards as well: still seven
    // items, which means a refused list was not taken over even in part.
    QVERIFY(!m_sim.admin(u"mall"_s, mall).value(u"ok"_s).toBool());
    QCOMPARE(body(as(10001, u"mall"_s)).value(u"sku_list"_s).toArray().size(), 7);
}

// Each code is tried until it is refused. The sums near the end count only successful redemptions,
// so an extra redeem() above them changes the expected balances.
void TstSimEdges::exchangeCodesAtRunTime()
{
    const auto redeem = [this](qint64 uid, const QString& code) {
        return SimProcess::code(as(uid, u"cdkey"_s, {{u"cdkey"_s, code}}));
    };
    const auto create = [this](const QJsonObject& args) { return m_sim.admin(u"cdkey"_s, args); };
    // Once in all.
    QVERIFY(create({{u"code"_s, u"EDGE-ONCE"_s}, {u"coin"_s, 15}}).value(u"ok"_s).toBool());
    // Created in capitals and redeemed in small letters: case does not matter. The same holds for
    // the check for an existing code at the end.
    QCOMPARE(redeem(10001, u"edge-once"_s), 0);
    QCOMPARE(redeem(10001, u"EDGE-ONCE"_s), 3584420);
    QCOMPARE(redeem(10002, u"EDGE-ONCE"_s), 3584420);
    // Once by each user, in minutes.
    QVERIFY(create({{u"code"_s, u"EDGE-EACH"_s}, {u"minutes"_s, 30}, {u"valid_hours"_s, 12}, {u"per_user"_s, true}})
                .value(u"ok"_s)
                .toBool());
    QCOMPARE(redeem(10001, u"EDGE-EACH"_s), 0);
    QCOMPARE(redeem(10002, u"EDGE-EACH"_s), 0);
    QCOMPARE(redeem(10002, u"EDGE-EACH"_s), 3584420);
    // Kept for one user: unknown to the others.
    QVERIFY(create({{u"code"_s, u"EDGE-MINE"_s}, {u"coin"_s, 5}, {u"uid"_s, 10002}}).value(u"ok"_s).toBool());
    // The refusal must not use the code up, as its owner redeems it next.
    QCOMPARE(redeem(10001, u"EDGE-MINE"_s), 3584420);
    QCOMPARE(redeem(10002, u"EDGE-MINE"_s), 0);
    // A generated code, so a test can make as many as it redeems.
    const QString generated = create({{u"coin"_s, 1}}).value(u"exchange_code"_s).toObject().value(u"code"_s).toString();
    QVERIFY(generated.startsWith(u"SIM-"_s));
    QCOMPARE(redeem(10001, generated), 0);

    // 15 from EDGE-ONCE and 1 from the generated code. EDGE-MINE adds nothing here, because it was
    // refused for this user.
    QCOMPARE(body(as(10001, u"getuserinfo"_s)).value(u"coin"_s).toInt(), 120 + 15 + 1);
    QCOMPARE(body(as(10001, u"getuserinfo"_s)).value(u"duration"_s).toInt(), 300 + 30);
    QCOMPARE(body(as(10002, u"getuserinfo"_s)).value(u"coin"_s).toInt(), 3 + 5);
    QCOMPARE(cardHours(10002, u"兑换礼包"_s), qint64(12));
    QHash<QString, int> used;
    // Refused attempts are not counted as uses: EDGE-ONCE was tried three times and shows 1,
    // EDGE-EACH was tried three times and shows 2.
    for (const auto& v : m_sim.adminGet(u"state"_s).value(u"offers"_s).toObject().value(u"exchange_codes"_s).toArray())
        used.insert(v.toObject().value(u"code"_s).toString(), v.toObject().value(u"used"_s).toInt());
    QCOMPARE(used.value(u"EDGE-ONCE"_s), 1);
    QCOMPARE(used.value(u"EDGE-EACH"_s), 2);
    // Refused: a code that exists, one that gives nothing, a user who does not.
    QVERIFY(!create({{u"code"_s, u"edge-once"_s}, {u"coin"_s, 1}}).value(u"ok"_s).toBool());
    QVERIFY(!create({{u"code"_s, u"EDGE-NOTHING"_s}}).value(u"ok"_s).toBool());
    QVERIFY(!create({{u"coin"_s, 1}, {u"uid"_s, 99}}).value(u"ok"_s).toBool());
}

// A binding code is scanned by the run that asked for it, as a login code is.
void TstSimEdges::bindingCodeScannedByRun()
{
    // Logged in first (a login scan binds WeChat), then unbound.
    QCOMPARE(SimProcess::code(as(10004, u"getuserinfo"_s)), 0);
    // The token from the login above stays cached, so the calls below do not log in again, which
    // would bind WeChat once more and spoil the test.
    QVERIFY(m_sim.admin(u"users"_s, {{u"uid"_s, 10004}, {u"wx_openid"_s, u""_s}}).value(u"ok"_s).toBool());
    QCOMPARE(body(as(10004, u"getuserinfo"_s)).value(u"wx_openid"_s).toString(), QString());
    // Both QR requests use this same body and uuid. Only the login sent along makes the first a
    // binding code and the second a login code.
    const QJsonObject qr{
        {u"flow_id"_s, kFlow}, {u"uuid"_s, u"run-bind"_s}, {u"access_key"_s, kKey}, {u"setup_channel"_s, u""_s}};
    QCOMPARE(SimProcess::code(as(10004, u"getwxqrcode"_s, qr)), 0);
    // A login code of the same run stays for a scan asking for one.
    m_sim.call(u"getwxqrcode"_s, qr, QString(), 0, u"machine-other"_s);
    // No uid is given: a binding code belongs to the account that asked for it, and the answer
    // names that account. Without the kind, the scan could not tell the run's two codes apart.
    const QJsonObject bound = m_sim.admin(u"scan"_s, {{u"uuid"_s, u"run-bind"_s}, {u"kind"_s, u"bind"_s}});
    QVERIFY(bound.value(u"ok"_s).toBool());
    QCOMPARE(bound.value(u"uid"_s).toInteger(), 10004);
    QCOMPARE(body(as(10004, u"getuserinfo"_s)).value(u"wx_openid"_s).toString(),
             bound.value(u"wx_openid"_s).toString());
    // The login code is still there after the binding scan, and this one does name who scans it.
    QCOMPARE(m_sim.admin(u"scan"_s, {{u"uuid"_s, u"run-bind"_s}, {u"kind"_s, u"login"_s}, {u"uid"_s, 10002}})
                 .value(u"uid"_s)
                 .toInteger(),
             10002);
    // Nothing unscanned is left of that run.
    QVERIFY(!m_sim.admin(u"scan"_s, {{u"uuid"_s, u"run-bind"_s}}).value(u"ok"_s).toBool());
}

void TstSimEdges::renameTakesFifteenUnits()
{
    // Ten numerals and then five more, each a single UTF-16 unit: exactly the longest name
    // allowed. Names of 16 units are refused in the journeys test.
    const QString fifteen = u"一二三四五六七八九十一二三四五"_s;
    QCOMPARE(SimProcess::code(as(10001, u"rename"_s, {{u"new_name"_s, fifteen}})), 0);
    QCOMPARE(body(as(10001, u"getuserinfo"_s)).value(u"name"_s).toString(), fifteen);
    // The emoji is one character but two UTF-16 units, so this name has 14 characters and 15
    // units. It shows that the limit is counted in units.
    const QString withEmoji = fifteen.left(13) + QString::fromUtf8("\xF0\x9F\x98\x80"); // 13 + 2 units
    QCOMPARE(SimProcess::code(as(10001, u"rename"_s, {{u"new_name"_s, withEmoji}})), 0);
}

// What the client sent, refusals and faults included, with secrets hidden.
void TstSimEdges::journalShowsWhatWasSent()
{
    // Logs in before the journal is emptied; otherwise the login's own requests would be listed in
    // front of the three expected below.
    as(10001, u"getuserinfo"_s);
    m_sim.adminDelete(u"requests"_s);
    QCOMPARE(m_sim.adminGet(u"requests"_s).value(u"requests"_s).toArray().size(), 0);
    // Puts the session token in the body as well as in the header, so that hiding it in both
    // places can be checked.
    as(10001, u"kickuser"_s, {{u"token"_s, m_tokens.value(10001)}});
    as(10001, u"getinviterecord"_s, page(0)); // with a uid: refused
    // With count 1 the fault hits only the next call to this endpoint.
    m_sim.admin(u"fault"_s, {{u"path"_s, u"mall"_s}, {u"kind"_s, u"status"_s}, {u"status"_s, 503}, {u"count"_s, 1}});
    as(10001, u"mall"_s);
    m_sim.adminGet(u"state"_s); // the operator's own calls are not listed

    const QJsonArray all = m_sim.adminGet(u"requests"_s).value(u"requests"_s).toArray();
    // The entries stand in the order sent: kickuser, getinviterecord, mall. The checks below pick
    // them by index.
    QCOMPARE(all.size(), 3);
    const QJsonObject kick = all.at(0).toObject();
    QCOMPARE(kick.value(u"path"_s).toString(), u"/v1/korvi/client/kickuser"_s);
    QCOMPARE(kick.value(u"uid"_s).toString(), u"10001"_s);
    QCOMPARE(kick.value(u"body"_s).toObject(), (QJsonObject{{u"token"_s, u"***"_s}, {u"uid"_s, 10001}}));
    // The default of -1 keeps a missing code from passing as success, since 0 is the value for
    // success.
    QCOMPARE(kick.value(u"code"_s).toInt(-1), 0);
    // Searches the whole journal text, so the token is found wherever an entry might carry it, not
    // only in the body field.
    QVERIFY(!QJsonDocument(all).toJson().contains(m_tokens.value(10001).toUtf8()));
    QCOMPARE(all.at(1).toObject().value(u"code"_s).toInt(), 3584400);
    QCOMPARE(all.at(2).toObject().value(u"fault"_s).toString(), u"status"_s);
    QCOMPARE(all.at(2).toObject().value(u"status"_s).toInt(), 503);
    // By endpoint, and since a point: nothing was sent to check an invite code.
    QCOMPARE(m_sim.adminGet(u"requests?path=checkinvitecode"_s).value(u"requests"_s).toArray().size(), 0);
    // since leaves out the entry it names: asking from the last seq gives nothing, so a test can
    // note a seq and later read only what came after it.
    const qint64 last = all.last().toObject().value(u"seq"_s).toInteger();
    QCOMPARE(m_sim.adminGet(u"requests?path=getinviterecord"_s).value(u"requests"_s).toArray().size(), 1);
    QCOMPARE(m_sim.adminGet(u"requests?since="_s + QString::number(last)).value(u"requests"_s).toArray().size(), 0);
}

// A core application is enough: the tests need an event loop for the network but no display. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstSimEdges)
#include "tst_sim_edges.moc"
