// Rules of the simulator that are easiest to pin down without a network:
// command-line parsing, history paging and search, ID numbers, the invite
// cipher, queue movement, fault matching, scenario consistency and what the
// operator may offer (new-user gift, exchange codes).
#include "fault_table.h"
#include "history_query.h"
#include "invite_cipher.h"
#include "offer_book.h"
#include "profile_service.h"
#include "scenario.h"
#include "sim_options.h"
#include "zone_runtime.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

// Pins down simulator rules by direct calls, with no server running. For each table-driven pair,
// Qt Test runs the `_data` slot first and then calls the test once per row, so column names and
// types must match what the test fetches. Refusals are checked along with successes: parsers must
// return nothing or an error text, and a refused offer must leave the book unchanged. The queue
// and fault tests each drive one object through a fixed sequence, where every step builds on the
// state left by the previous one.
class TstSimRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void options_data();
    void options();
    void historyPaging_data();
    void historyPaging();
    void historyRefusesBadPaging();
    void idNumbers_data();
    void idNumbers();
    void cipherRoundTripAndTamper();
    void fullZoneQueueMoves();
    void faultMatchingAndCount();
    void scenarioConsistency_data();
    void scenarioConsistency();
    void offersTakeOnlyWhatReads_data();
    void offersTakeOnlyWhatReads();
};

void TstSimRules::options_data()
{
    // Rows that expect a refusal carry 0 for both ports only to fill the columns; `options()`
    // returns before it reads them.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("apiPort");
    QTest::addColumn<int>("echoPort");

    QTest::newRow("defaults") << QStringList{} << true << 17380 << 17382;
    // Port 0 is passed on as 0 for both servers, without the offset of 2 that other base ports get
    // for the echo port.
    QTest::newRow("port 0 picks free ports") << QStringList{u"--port"_s, u"0"_s} << true << 0 << 0;
    // The echo port lies 2 above the base port: 20000 gives 20002.
    QTest::newRow("base port") << QStringList{u"--port"_s, u"20000"_s} << true << 20000 << 20002;
    // 65535 is a valid port by itself, but the echo port would be 65535 + 2 = 65537, beyond the
    // 16-bit range.
    QTest::newRow("port too high") << QStringList{u"--port"_s, u"65535"_s} << false << 0 << 0;
    QTest::newRow("missing value") << QStringList{u"--state"_s} << false << 0 << 0;
    QTest::newRow("captcha not six digits") << QStringList{u"--fixed-captcha"_s, u"12345"_s} << false << 0 << 0;
    QTest::newRow("short cipher key") << QStringList{u"--cipher-key"_s, u"short"_s} << false << 0 << 0;
    QTest::newRow("marker without bars") << QStringList{u"--invite-marker"_s, u"abcdefgh"_s} << false << 0 << 0;
    QTest::newRow("zero time scale") << QStringList{u"--time-scale"_s, u"0"_s} << false << 0 << 0;
    QTest::newRow("unknown option") << QStringList{u"--bind"_s, u"0.0.0.0"_s} << false << 0 << 0;
    QTest::newRow("value after =") << QStringList{u"--port=21000"_s, u"--quiet"_s} << true << 21000 << 21002;
    QTest::newRow("stray argument") << QStringList{u"--quiet"_s, u"extra"_s} << false << 0 << 0;
    QTest::newRow("port not a number") << QStringList{u"--port"_s, u"api"_s} << false << 0 << 0;
    // Asking for help is a successful parse that keeps the default ports; the wish shows up in
    // `helpWanted`.
    QTest::newRow("help") << QStringList{u"--help"_s} << true << 17380 << 17382;
}

void TstSimRules::options()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QString error;
    const auto o = SimOptions::parse(args, &error);
    QCOMPARE(o.has_value(), ok);
    // A refusal must come with a message. The return is needed because `o` is empty here and is
    // dereferenced below.
    if (!ok) {
        QVERIFY(!error.isEmpty());
        return;
    }
    // The casts make the ports match the int columns, since QTEST needs the actual value and the
    // fetched column to have the same type.
    QTEST(int(o->apiPort), "apiPort");
    QTEST(int(o->echoPort), "echoPort");
    QCOMPARE(o->helpWanted, args.contains(u"--help"_s));
    QCOMPARE(o->quiet, args.contains(u"--quiet"_s));
}

void TstSimRules::historyPaging_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QStringList>("ids");

    // Builds a complete request body, newest first by default, so that a row names only its
    // offset, its limit and any search condition.
    const auto page = [](int offset, int limit, const QJsonArray& conds = {}) {
        return QJsonObject{{u"offset"_s, offset},
                           {u"limit"_s, limit},
                           {u"order"_s, u"desc"_s},
                           {u"sorts"_s, u"update_time"_s},
                           {u"cond_list"_s, conds}};
    };
    // The total counts the matching records before the page is cut: 5 here, though only 2 are
    // returned.
    QTest::newRow("first page keeps newest first") << page(0, 2) << qint64(5) << QStringList{u"o5"_s, u"o4"_s};
    QTest::newRow("last short page") << page(4, 2) << qint64(5) << QStringList{u"o1"_s};
    // An offset beyond the last record is not an error; the page is empty and the total is still
    // 5.
    QTest::newRow("past the end") << page(10, 10) << qint64(5) << QStringList{};
    // The records have no `detail_key` field, yet the search matches on `sale_name`. Only the even
    // records carry this name, which leaves o4 and o2, and the total drops to 2 with them.
    QTest::newRow("search any field") << page(0, 10, {u"detail_key__contains:月卡"_s}) << qint64(2)
                                      << QStringList{u"o4"_s, u"o2"_s};
    QTest::newRow("search one field") << page(0, 10, {u"id__contains:o3"_s}) << qint64(1) << QStringList{u"o3"_s};
    QJsonObject asc = page(0, 2);
    asc.insert(u"order"_s, u"asc"_s);
    // The order is turned round before the page is cut. Cutting first would take o5 and o4 and
    // give o4, o5 instead of o1, o2.
    QTest::newRow("ascending") << asc << qint64(5) << QStringList{u"o1"_s, u"o2"_s};
}

void TstSimRules::historyPaging()
{
    QFETCH(QJsonObject, body);
    QJsonArray records;
    // Stored newest first, o5 down to o1. The records carry no `update_time`, so the expected
    // order rests on their place in the array alone.
    for (int i = 5; i >= 1; --i)
        records.append(
            QJsonObject{{u"id"_s, QStringLiteral("o%1").arg(i)}, {u"sale_name"_s, i % 2 == 0 ? u"月卡"_s : u"金币"_s}});
    QString error;
    const auto q = HistoryQuery::from(body, &error);
    QVERIFY2(q, qPrintable(error));
    // No row expects -1, so a total that `apply()` failed to set would show.
    qint64 total = -1;
    const QJsonArray got = q->apply(records, &total);
    QTEST(total, "total");
    QStringList ids;
    for (const auto& v : got)
        ids << v.toObject().value(u"id"_s).toString();
    QTEST(ids, "ids");
}

void TstSimRules::historyRefusesBadPaging()
{
    QString error;
    QVERIFY(!HistoryQuery::from({{u"offset"_s, -1}, {u"limit"_s, 10}}, &error));
    // A number written as text is refused, not converted.
    QVERIFY(!HistoryQuery::from({{u"offset"_s, u"0"_s}, {u"limit"_s, 10}}, &error));
    QVERIFY(!HistoryQuery::from({{u"offset"_s, 0}, {u"limit"_s, 0}}, &error));
    // The paging values are fine here; the condition lacks the `field__contains:text` form that
    // the accepted searches use.
    QVERIFY(
        !HistoryQuery::from({{u"offset"_s, 0}, {u"limit"_s, 10}, {u"cond_list"_s, QJsonArray{u"nonsense"_s}}}, &error));
}

void TstSimRules::idNumbers_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    // The last sign is a check over the first 17 digits. Their weighted sum here is 167, and 167
    // mod 11 = 2, which stands for X.
    QTest::newRow("valid") << "11010519491231002X" << true;
    // Weighted sum 196, and 196 mod 11 = 9, which stands for the digit 3.
    QTest::newRow("valid digit check") << "440524198001010013" << true;
    // The same 17 digits as the first row, so the check sign must be X and 1 is refused.
    QTest::newRow("wrong check sign") << "110105194912310021" << false;
    // Only the capital X counts as a check sign; the input is not folded to upper case first.
    QTest::newRow("lower-case x") << "11010519491231002x" << false;
    QTest::newRow("impossible date") << "110105194913310028" << false;
    QTest::newRow("too short") << "11010519491231002" << false;
}

void TstSimRules::idNumbers()
{
    QFETCH(QString, id);
    QTEST(ProfileService::validIdNumber(id), "valid");
}

void TstSimRules::cipherRoundTripAndTamper()
{
    const InviteCipher cipher("0123456789abcdef0123456789ABCDEF");
    const QString text = QStringLiteral("10001|Ab3dE6|1700000000000|LXZ888");
    const QString a = cipher.encrypt(text);
    const QString b = cipher.encrypt(text);
    QVERIFY(a != b); // fresh IV each time
    QCOMPARE(cipher.decrypt(a).value_or(QString()), text);
    // Empty text still gives 44 Base64 characters, the length of 32 bytes, which fits a 16-byte IV
    // and one full 16-byte block.
    QCOMPARE(cipher.encrypt(QString()).size(), 44);

    QByteArray raw = QByteArray::fromBase64(a.toLatin1());
    // XOR with a nonzero value is sure to change the byte, so the altered message always differs
    // from `a`.
    raw[raw.size() - 1] = char(raw.at(raw.size() - 1) ^ 0x55);
    const auto tampered = cipher.decrypt(QString::fromLatin1(raw.toBase64()));
    // Decrypting altered data may fail or may yield some other text. The test accepts either and
    // rules out only the original text coming back.
    QVERIFY(!tampered || *tampered != text);
    // A wrong key is held to the same rule: no result, or a result that is not the original text.
    QVERIFY(!InviteCipher("ffffffffffffffffffffffffffffffff").decrypt(a).has_value()
            || InviteCipher("ffffffffffffffffffffffffffffffff").decrypt(a) != text);
    QVERIFY(!cipher.decrypt(QStringLiteral("not base64 !!")).has_value());
}

void TstSimRules::fullZoneQueueMoves()
{
    Scenario s;
    QString error;
    // One machine, taken, with two simulated users waiting and a turnover every 10 s. The scene it
    // names has to be in the scenario too, or loading fails.
    const QJsonObject zone{{u"zone_id"_s, 7}, {u"scene_type"_s, 1}, {u"pay_rule_unit"_s, 1},    {u"machines"_s, 1},
                           {u"busy"_s, 1},    {u"waiting"_s, 2},    {u"turnover_seconds"_s, 10}};
    QVERIFY2(
        Scenario::fromJson(
            {{u"scenes"_s, QJsonArray{QJsonObject{{u"scene_type"_s, 1}}}}, {u"zones"_s, QJsonArray{zone}}}, &s, &error),
        qPrintable(error));
    ZoneRuntime z;
    // The zone's time starts at 0 ms. The ticks below pass absolute times, not steps, so 10000,
    // 20000 and 30000 are one turnover each.
    z.reset(s, 0);
    QVERIFY(!z.hasFreeMachine(7));
    z.enqueue(7, 42);
    // Positions count from 1: two simulated users ahead put the real user third.
    QCOMPARE(z.position(7, 42), 3);
    // `tick()` returns the real users who got a machine. This turnover serves a simulated one, so
    // the list is empty although the line moved.
    QVERIFY(z.tick(10000).isEmpty());
    QCOMPARE(z.position(7, 42), 2);
    QVERIFY(z.tick(20000).isEmpty());
    QCOMPARE(z.position(7, 42), 1);
    QCOMPARE(z.tick(30000), QList<qint64>{42});
    // Position 0 means the user is no longer in line, here because the third turnover gave them
    // the machine.
    QCOMPARE(z.position(7, 42), 0);
    // Newcomers kept the line at its length behind the user.
    QCOMPARE(z.queueLength(7), qint64(3));
    // Leaving hands the machine to the first in line, a simulated user here.
    z.enqueue(7, 43);
    QCOMPARE(z.position(7, 43), 4);
    QVERIFY(z.leave(7, 42).isEmpty());
    QCOMPARE(z.position(7, 43), 3);
}

void TstSimRules::faultMatchingAndCount()
{
    // The same table serves the whole test, so a fault that was added and not used up is still
    // there for later steps.
    FaultTable t;
    QVERIFY(t.add({{u"path"_s, u"getuserinfo"_s}, {u"kind"_s, u"status"_s}, {u"status"_s, 500}, {u"count"_s, 2}})
                .isEmpty());
    QVERIFY(!t.add({{u"path"_s, u"x"_s}, {u"kind"_s, u"explode"_s}}).isEmpty());
    QVERIFY(!t.add({{u"path"_s, u"x"_s}, {u"kind"_s, u"code"_s}}).isEmpty()); // code 0 is success, not a fault
    // The rule names only the last part of the path, and that part must match whole: a longer name
    // with the same beginning does not count and uses up nothing.
    QVERIFY(!t.take(u"/v1/korvi/client/getuserinfo2"_s));
    QVERIFY(t.take(u"/v1/korvi/client/getuserinfo"_s));
    QVERIFY(t.take(u"/v1/korvi/client/getuserinfo"_s));
    QVERIFY(!t.take(u"/v1/korvi/client/getuserinfo"_s)); // used up
    QVERIFY(t.add({{u"path"_s, u"*"_s}, {u"kind"_s, u"close"_s}}).isEmpty());
    QVERIFY(t.take(u"/report"_s));
    t.clear();
    QVERIFY(!t.take(u"/report"_s));
    // A body fault answers success with exactly the given body; null means none.
    QVERIFY(!t.add({{u"path"_s, u"mall"_s}, {u"kind"_s, u"body"_s}}).isEmpty());
    QVERIFY(
        t.add({{u"path"_s, u"mall"_s}, {u"kind"_s, u"body"_s}, {u"body"_s, QJsonObject{{u"sku_list"_s, QJsonArray{}}}}})
            .isEmpty());
    QCOMPARE(t.take(u"/v1/korvi/client/mall"_s)->body, QJsonValue(QJsonObject{{u"sku_list"_s, QJsonArray{}}}));
    // An explicit null is a valid body, unlike the missing one refused above, so the table has to
    // tell the two apart.
    QVERIFY(t.add({{u"path"_s, u"userconfig"_s}, {u"kind"_s, u"body"_s}, {u"body"_s, QJsonValue::Null}}).isEmpty());
    QVERIFY(t.take(u"/v1/korvi/client/userconfig"_s)->body.isNull());
    QVERIFY(t.add({{u"path"_s, u"zonelist"_s}, {u"kind"_s, u"cut"_s}}).isEmpty());
    QCOMPARE(t.take(u"/v1/korvi/client/zonelist"_s)->kind, FaultTable::Kind::Cut);
    // A refusal is one outage of a server, handed out once, never per request.
    QVERIFY(!t.add({{u"path"_s, u"*"_s}, {u"kind"_s, u"refuse"_s}, {u"seconds"_s, 0}}).isEmpty());
    QVERIFY(!t.add({{u"path"_s, u"*"_s}, {u"kind"_s, u"refuse"_s}, {u"seconds"_s, 601}}).isEmpty());
    QVERIFY(!t.takeRefusal());
    // Counted before the refusal is added, since earlier faults may still be listed; an equal
    // count afterwards shows that refusals stay out of the list.
    const qsizetype listed = t.list().size();
    QVERIFY(t.add({{u"path"_s, u"*"_s}, {u"kind"_s, u"refuse"_s}, {u"seconds"_s, 2.5}}).isEmpty());
    QCOMPARE(t.list().size(), listed);
    // Even with the path `*`, a refusal is not handed to a request through `take()`; only
    // `takeRefusal()` yields it.
    QVERIFY(!t.take(u"/v1/korvi/client/account"_s));
    const auto refusal = t.takeRefusal();
    QVERIFY(refusal);
    // Seconds may be fractional and are kept as milliseconds: 2.5 s becomes 2500.
    QCOMPARE(refusal->refuseMs, 2500);
    QCOMPARE(refusal->path, u"*"_s);
    QVERIFY(!t.takeRefusal());
}

void TstSimRules::scenarioConsistency_data()
{
    QTest::addColumn<QJsonArray>("zones");
    QTest::addColumn<QJsonArray>("users");
    QTest::addColumn<bool>("ok");
    // The smallest zone that loads. The rows below copy it and spoil one thing each, so a refusal
    // points to that one rule.
    const QJsonObject zone{{u"zone_id"_s, 1}, {u"scene_type"_s, 1}, {u"pay_rule_unit"_s, 1}};
    QJsonObject otherScene = zone;
    // The test declares only scene 1, so a zone in scene 9 refers to nothing.
    otherScene.insert(u"scene_type"_s, 9);
    QJsonObject noUnit = zone;
    noUnit.insert(u"pay_rule_unit"_s, 0);
    QTest::newRow("consistent") << QJsonArray{zone} << QJsonArray{QJsonObject{{u"uid"_s, 5}}} << true;
    QTest::newRow("duplicate zone") << QJsonArray{zone, zone} << QJsonArray{} << false;
    QTest::newRow("unknown scene") << QJsonArray{otherScene} << QJsonArray{} << false;
    QTest::newRow("no billing unit") << QJsonArray{noUnit} << QJsonArray{} << false;
    QTest::newRow("duplicate user") << QJsonArray{zone}
                                    << QJsonArray{QJsonObject{{u"uid"_s, 5}}, QJsonObject{{u"uid"_s, 5}}} << false;
    // This object is changed between rows. Each row takes a copy when it is added, so the order of
    // inserts and rows matters.
    QJsonObject queued = zone;
    queued.insert(u"machines"_s, 2);
    queued.insert(u"busy"_s, 2);
    queued.insert(u"waiting"_s, 3);
    QTest::newRow("full zone with a line") << QJsonArray{queued} << QJsonArray{} << true;
    // A line and a full zone go together: 2 of 2 busy needs somebody waiting, while 1 of 2 busy,
    // as in the last row, allows nobody to wait.
    queued.insert(u"waiting"_s, 0);
    QTest::newRow("full zone without anybody waiting") << QJsonArray{queued} << QJsonArray{} << false;
    queued.insert(u"busy"_s, 1);
    queued.insert(u"waiting"_s, 2);
    QTest::newRow("waiting beside a free machine") << QJsonArray{queued} << QJsonArray{} << false;
}

void TstSimRules::scenarioConsistency()
{
    QFETCH(QJsonArray, zones);
    QFETCH(QJsonArray, users);
    Scenario s;
    QString error;
    const bool ok = Scenario::fromJson(
        {{u"scenes"_s, QJsonArray{QJsonObject{{u"scene_type"_s, 1}}}}, {u"zones"_s, zones}, {u"users"_s, users}}, &s,
        &error);
    QTEST(ok, "ok");
    // Checks both directions: a refused scenario must give a reason, and an accepted one must
    // leave the error empty.
    QCOMPARE(error.isEmpty(), ok);
}

void TstSimRules::offersTakeOnlyWhatReads_data()
{
    QTest::addColumn<QString>("what"); // gift or cdkey
    QTest::addColumn<QJsonObject>("args");
    QTest::addColumn<bool>("ok");
    // The period may be a number written as text, while the type in a later row must be a real
    // number.
    QTest::newRow("gift with a period as text")
        << u"gift"_s << QJsonObject{{u"sale_type"_s, 101}, {u"sale_value"_s, 30}, {u"sale_period"_s, u"72"_s}} << true;
    QTest::newRow("gift without a value") << u"gift"_s << QJsonObject{{u"sale_type"_s, 101}} << false;
    QTest::newRow("gift type as text") << u"gift"_s << QJsonObject{{u"sale_type"_s, u"101"_s}, {u"sale_value"_s, 30}}
                                       << false;
    // The whole text has to read as a number; a leading 3 followed by a unit is refused rather
    // than cut short.
    QTest::newRow("gift period in days") << u"gift"_s
                                         << QJsonObject{{u"sale_type"_s, 101},
                                                        {u"sale_value"_s, 30},
                                                        {u"sale_period"_s, u"3天"_s}}
                                         << false;
    QTest::newRow("gift period negative")
        << u"gift"_s << QJsonObject{{u"sale_type"_s, 101}, {u"sale_value"_s, 30}, {u"sale_period"_s, -1}} << false;
    QTest::newRow("gift period empty") << u"gift"_s
                                       << QJsonObject{{u"sale_type"_s, 1},
                                                      {u"sale_value"_s, 30},
                                                      {u"sale_period"_s, u""_s}}
                                       << false;
    // 128 characters is the longest code accepted; the next row is one over.
    QTest::newRow("code of 128 characters")
        << u"cdkey"_s << QJsonObject{{u"code"_s, QString(128, QLatin1Char('K'))}, {u"coin"_s, 1}} << true;
    QTest::newRow("code of 129 characters")
        << u"cdkey"_s << QJsonObject{{u"code"_s, QString(129, QLatin1Char('K'))}, {u"coin"_s, 1}} << false;
    QTest::newRow("blank code") << u"cdkey"_s << QJsonObject{{u"code"_s, u"  "_s}, {u"coin"_s, 1}} << false;
    // One bad part spoils the whole code: the valid minutes do not make up for the negative coins.
    QTest::newRow("negative coins") << u"cdkey"_s << QJsonObject{{u"coin"_s, -5}, {u"minutes"_s, 10}} << false;
    QTest::newRow("card valid no time") << u"cdkey"_s << QJsonObject{{u"minutes"_s, 10}, {u"valid_hours"_s, 0}}
                                        << false;
    // Codes are compared without regard to case, so this one clashes with a code the built-in
    // scenario already holds.
    QTest::newRow("existing code in other letters")
        << u"cdkey"_s << QJsonObject{{u"code"_s, u"korvi-time-60"_s}, {u"coin"_s, 1}} << false;
}

// A refused change leaves the offer as it was.
void TstSimRules::offersTakeOnlyWhatReads()
{
    QFETCH(QString, what);
    QFETCH(QJsonObject, args);
    QFETCH(bool, ok);
    // Each row starts from a fresh book, so an offer accepted in one row cannot affect the next.
    OfferBook book = OfferBook::fromScenario(Scenario::builtIn());
    const QJsonObject before = book.toJson();
    QJsonObject added;
    const QString error = what == u"gift"_s ? book.setNewUserGift(args) : book.addExchangeCode(args, &added);
    QCOMPARE(error.isEmpty(), ok);
    // Works both ways: an accepted offer must also change the book. A new row expecting success
    // therefore needs values that differ from what the built-in scenario already offers.
    QCOMPARE(book.toJson() == before, !ok);
}

// Runs with a QCoreApplication only, so the tests need no display.
QTEST_GUILESS_MAIN(TstSimRules)
#include "tst_sim_rules.moc"
