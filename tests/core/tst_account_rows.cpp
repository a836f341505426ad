/*
 * Pins the texts that the row and card helpers make from JSON records, without any window or
 * network. The order, cost, tool tip and invite checks are table driven: a _data slot fills named
 * columns, and the slot of the same name runs once for each row. Most record tables start from one
 * complete record and change a few fields in copies, so a failing row points at those fields. The
 * remaining slots compare fixed values directly.
 */
#include "test_registry.h"

#include "core/account/account_rows.h"
#include "core/account/time_card_texts.h"
#include "core/invite_records/invite_record_rows.h"

#include <QJsonArray>
#include <QTest>

#include <numeric>

using namespace Qt::StringLiterals;

// What the account page's tables and cards and the invite records show for
// the records the service sends.
class AccountRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Holds the number of columns, the total of their shares and the place of the id and state
    // cells. Changing one share without balancing another breaks the total of 28 or 23, so a
    // deliberate new layout has to change these numbers too.
    void columnShares()
    {
        auto sum = [](const QList<AccountRows::Column>& columns) {
            return std::accumulate(columns.begin(), columns.end(), 0,
                                   [](int s, const AccountRows::Column& c) { return s + c.share; });
        };
        QCOMPARE(AccountRows::headerColumn().size(), 7);
        QCOMPARE(sum(AccountRows::headerColumn()), 28);
        QCOMPARE(AccountRows::costHColumn().size(), 6);
        QCOMPARE(sum(AccountRows::costHColumn()), 23);
        QCOMPARE(AccountRows::headerColumn().at(1).cell, AccountRows::Cell::id);
        QCOMPARE(AccountRows::headerColumn().at(2).cell, AccountRows::Cell::state);
        QCOMPARE(AccountRows::costHColumn().at(0).cell, AccountRows::Cell::id);
    }

    void orderCells_data()
    {
        // The names and types given here must match the QFETCH lines of orderCells, which look the
        // columns up by name while the test runs.
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<QStringList>("cells");
        // The expected cells follow the order name, id, state, payment type, price, order time,
        // end time. The price is sent in hundredths and shown without trailing zeros: 1990 becomes
        // 19.9.
        const QJsonObject paid{{u"sale_name"_s, u"月卡"_s},
                               {u"id"_s, u"O20240501"_s},
                               {u"state"_s, 2},
                               {u"pay_type"_s, u"微信"_s},
                               {u"price"_s, 1990},
                               {u"order_time"_s, u"2024-05-01 10:00:00"_s},
                               {u"sale_duration"_s, u"2024-06-01 10:00:00"_s}};
        QTest::newRow("paid") << paid
                              << QStringList{u"月卡"_s, u"O20240501"_s,           u"充值完成"_s,           u"微信"_s,
                                             u"19.9"_s, u"2024-05-01 10:00:00"_s, u"2024-06-01 10:00:00"_s};
        // A time at the epoch means that nothing happened yet and is shown as a dash, whether it
        // comes with a time of day or as a bare date. The price of 2000 checks that a whole amount
        // has no decimal point: 20, not 20.00.
        QJsonObject never = paid;
        never.insert(u"order_time"_s, u"1970-01-01 08:00:00"_s);
        never.insert(u"sale_duration"_s, u"1970-01-01"_s);
        never.insert(u"state"_s, 1);
        never.insert(u"price"_s, 2000);
        QTest::newRow("epoch times, waiting")
            << never << QStringList{u"月卡"_s, u"O20240501"_s, u"充值中"_s, u"微信"_s, u"20"_s, u"-"_s, u"-"_s};
        // Besides state 3, this checks an id sent as a number: it must appear as its plain digits,
        // not as an empty cell.
        QJsonObject failed = paid;
        failed.insert(u"state"_s, 3);
        failed.insert(u"id"_s, 123456);
        QTest::newRow("failed, numeric id") << failed << QStringList{u"月卡"_s,
                                                                     u"123456"_s,
                                                                     u"支付失败"_s,
                                                                     u"微信"_s,
                                                                     u"19.9"_s,
                                                                     u"2024-05-01 10:00:00"_s,
                                                                     u"2024-06-01 10:00:00"_s};
        // States 1 to 3 have texts of their own; 4 is the first value past them and must fall back
        // to the unknown text.
        QJsonObject unknown = paid;
        unknown.insert(u"state"_s, 4);
        QTest::newRow("unknown state") << unknown
                                       << QStringList{
                                              u"月卡"_s, u"O20240501"_s,           u"未知状态"_s,           u"微信"_s,
                                              u"19.9"_s, u"2024-05-01 10:00:00"_s, u"2024-06-01 10:00:00"_s};
        // An empty record still gives all seven cells. Missing times stay empty and do not become
        // the dash of an epoch time, while a missing price reads as 0.
        QTest::newRow("nothing sent") << QJsonObject{} << QStringList{QString(), QString(), u"未知状态"_s, QString(),
                                                                      u"0"_s,    QString(), QString()};
    }
    void orderCells()
    {
        QFETCH(QJsonObject, order);
        QFETCH(QStringList, cells);
        QCOMPARE(AccountRows::orderCells(order), cells);
    }

    void costCells_data()
    {
        QTest::addColumn<QJsonObject>("cost");
        QTest::addColumn<QStringList>("cells");
        // Cost type 1 counts coins, and its text has a space between number and unit, unlike the
        // minutes in the rows below.
        const QJsonObject coins{{u"id"_s, u"C1"_s},
                                {u"zone_name"_s, u"华东一区"_s},
                                {u"apply_time"_s, u"2024-05-01 10:00:00"_s},
                                {u"release_time"_s, u"2024-05-01 10:30:00"_s},
                                {u"pay_rule"_s, u"2金币/分钟"_s},
                                {u"cost_type"_s, 1},
                                {u"value"_s, 30}};
        QTest::newRow("coins, with the space")
            << coins << QStringList{u"C1"_s,         u"华东一区"_s, u"2024-05-01 10:00:00"_s, u"2024-05-01 10:30:00"_s,
                                    u"2金币/分钟"_s, u"30 金币"_s};
        // An empty zone name and an epoch release time both become a dash, and type 2 writes 30
        // and its unit without a space.
        QJsonObject minutes = coins;
        minutes.insert(u"cost_type"_s, 2);
        minutes.insert(u"zone_name"_s, QString());
        minutes.insert(u"release_time"_s, u"1970-01-01 08:00:00"_s);
        QTest::newRow("minutes, no zone, not released")
            << minutes << QStringList{u"C1"_s, u"-"_s, u"2024-05-01 10:00:00"_s, u"-"_s, u"2金币/分钟"_s, u"30分钟"_s};
        // Removing the keys is a different case from sending them empty: the zone must still give
        // a dash, and a missing cost type must read as minutes, not coins.
        QJsonObject noZone = coins;
        noZone.remove(u"zone_name"_s);
        noZone.remove(u"cost_type"_s);
        QTest::newRow("zone and type absent")
            << noZone << QStringList{u"C1"_s,         u"-"_s,     u"2024-05-01 10:00:00"_s, u"2024-05-01 10:30:00"_s,
                                     u"2金币/分钟"_s, u"30分钟"_s};
    }
    void costCells()
    {
        QFETCH(QJsonObject, cost);
        QFETCH(QStringList, cells);
        QCOMPARE(AccountRows::costCells(cost), cells);
    }

    void condList()
    {
        // An empty search gives no condition at all, not a condition with nothing after the colon.
        // The same holds for the account body, which starts with an empty list.
        QCOMPARE(AccountRows::condList(QString()), QJsonArray());
        QCOMPARE(AccountRows::condList(u"O2024"_s), QJsonArray{u"detail_key__contains:O2024"_s});
        const QJsonObject account = AccountRows::accountBody();
        QCOMPARE(account.value(u"limit"_s).toInt(), 1000);
        QCOMPARE(account.value(u"offset"_s).toInt(), 0);
        QCOMPARE(account.value(u"cond_list"_s).toArray(), QJsonArray());
    }

    // The limit lies between 6 and 7 characters, the same for Chinese text and Latin letters. The
    // last row has 6 characters but a QString size of 7, so a check on size() alone would wrongly
    // ask for a tip.
    void toolTipLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tip");
        QTest::newRow("6 characters") << u"六个字的卡名"_s << false;
        QTest::newRow("7 characters") << u"七个字的时长卡"_s << true;
        QTest::newRow("6 letters") << u"abcdef"_s << false;
        QTest::newRow("7 letters") << u"abcdefg"_s << true;
        // One character outside the basic plane is two UTF-16 units.
        QTest::newRow("6 with a wide one") << u"ab😀def"_s << false;
    }
    void toolTipLength()
    {
        QFETCH(QString, text);
        QFETCH(bool, tip);
        QCOMPARE(AccountRows::wantsToolTip(text), tip);
    }

    void cardTexts()
    {
        const QJsonObject card{
            {u"name"_s, u"周卡"_s}, {u"left_duration"_s, 95}, {u"card_period_desc"_s, u"2024-06-01到期"_s}};
        QCOMPARE(TimeCardTexts::leftText(card), u"剩余95分钟"_s);
        QCOMPARE(TimeCardTexts::periodText(card), u"2024-06-01到期"_s);
        // Zero minutes are written out, not left blank.
        QCOMPARE(TimeCardTexts::remainingText(0), u"剩余0分钟"_s);
        QCOMPARE(TimeCardTexts::countText(2), u"2张"_s);
        // The link names where it leads, not the view it stands in: the valid view offers the
        // expired cards, and the expired view offers the way back.
        QCOMPARE(TimeCardTexts::linkText(TimeCardTexts::View::valid), u"失效卡"_s);
        QCOMPARE(TimeCardTexts::linkText(TimeCardTexts::View::expired), u"返回"_s);
        QCOMPARE(TimeCardTexts::emptyText(TimeCardTexts::View::valid), u"暂无时长卡数据"_s);
        QCOMPARE(TimeCardTexts::emptyText(TimeCardTexts::View::expired), u"暂无失效卡数据"_s);
    }

    // The prize may arrive as any of several JSON types. Numbers lose needless decimals, text
    // passes unchanged, and an object is shown as compact JSON so that its content is not lost.
    void inviteCells_data()
    {
        QTest::addColumn<QJsonValue>("prize");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number") << QJsonValue(30) << u"30"_s;
        QTest::newRow("decimal") << QJsonValue(1.5) << u"1.5"_s;
        QTest::newRow("text") << QJsonValue(u"30金币"_s) << u"30金币"_s;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("map") << QJsonValue(QJsonObject{{u"coin"_s, 5}}) << u"{\"coin\":5}"_s;
    }
    void inviteCells()
    {
        QFETCH(QJsonValue, prize);
        QFETCH(QString, shown);
        QJsonObject record{{u"invitee_register_time"_s, u"2024-05-01 10:00:00"_s}, {u"invitee_name"_s, u"小明"_s}};
        // Undefined marks the row whose record has no prize key; it stands for absence, not for a
        // JSON null.
        if (!prize.isUndefined())
            record.insert(u"invitee_prize"_s, prize);
        // The parentheses around the list are needed: QCOMPARE is a macro, and the preprocessor
        // would otherwise split its arguments at the commas inside the braces.
        QCOMPARE(InviteRecordRows::cells(record), (QStringList{u"2024-05-01 10:00:00"_s, u"小明"_s, shown}));
    }
};

HALVANE_TEST(AccountRowsTest);

#include "tst_account_rows.moc"
