// Rules of the simulator that are easiest to pin down without a network:
// command-line parsing, history paging and search, ID numbers, the invite
// cipher, queue movement, fault matching and scenario consistency.
#include "fault_table.h"
#include "history_query.h"
#include "invite_cipher.h"
#include "profile_service.h"
#include "scenario.h"
#include "sim_options.h"
#include "zone_runtime.h"

#include <QJsonArray>
#include <QTest>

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
};

void TstSimRules::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("apiPort");
    QTest::addColumn<int>("echoPort");

    QTest::newRow("defaults") << QStringList{} << true << 17380 << 17382;
    QTest::newRow("port 0 picks free ports") << QStringList{"--port", "0"} << true << 0 << 0;
    QTest::newRow("base port") << QStringList{"--port", "20000"} << true << 20000 << 20002;
    QTest::newRow("port too high") << QStringList{"--port", "65535"} << false << 0 << 0;
    QTest::newRow("missing value") << QStringList{"--state"} << false << 0 << 0;
    QTest::newRow("captcha not six digits") << QStringList{"--fixed-captcha", "12345"} << false << 0 << 0;
    QTest::newRow("short cipher key") << QStringList{"--cipher-key", "short"} << false << 0 << 0;
    QTest::newRow("marker without bars") << QStringList{"--invite-marker", "abcdefgh"} << false << 0 << 0;
    QTest::newRow("zero time scale") << QStringList{"--time-scale", "0"} << false << 0 << 0;
    QTest::newRow("unknown option") << QStringList{"--bind", "0.0.0.0"} << false << 0 << 0;
    QTest::newRow("value after =") << QStringList{"--port=21000", "--quiet"} << true << 21000 << 21002;
    QTest::newRow("stray argument") << QStringList{"--quiet", "extra"} << false << 0 << 0;
    QTest::newRow("port not a number") << QStringList{"--port", "api"} << false << 0 << 0;
    QTest::newRow("help") << QStringList{"--help"} << true << 17380 << 17382;
}

void TstSimRules::options()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QString error;
    const auto o = SimOptions::parse(args, &error);
    QCOMPARE(o.has_value(), ok);
    if (!ok) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QTEST(int(o->apiPort), "apiPort");
    QTEST(int(o->echoPort), "echoPort");
    QCOMPARE(o->helpWanted, args.contains("--help"));
    QCOMPARE(o->quiet, args.contains("--quiet"));
}

void TstSimRules::historyPaging_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QStringList>("ids");

    const auto page = [](int offset, int limit, const QJsonArray &conds = {}) {
        return QJsonObject{{"offset", offset}, {"limit", limit}, {"order", "desc"}, {"sorts", "update_time"}, {"cond_list", conds}};
    };
    QTest::newRow("first page keeps newest first") << page(0, 2) << qint64(5) << QStringList{"o5", "o4"};
    QTest::newRow("last short page") << page(4, 2) << qint64(5) << QStringList{"o1"};
    QTest::newRow("past the end") << page(10, 10) << qint64(5) << QStringList{};
    QTest::newRow("search any field") << page(0, 10, {"detail_key__contains:月卡"}) << qint64(2) << QStringList{"o4", "o2"};
    QTest::newRow("search one field") << page(0, 10, {"id__contains:o3"}) << qint64(1) << QStringList{"o3"};
    QJsonObject asc = page(0, 2);
    asc.insert("order", "asc");
    QTest::newRow("ascending") << asc << qint64(5) << QStringList{"o1", "o2"};
}

void TstSimRules::historyPaging()
{
    QFETCH(QJsonObject, body);
    QJsonArray records;
    for (int i = 5; i >= 1; --i)
        records.append(QJsonObject{{"id", QStringLiteral("o%1").arg(i)}, {"sale_name", i % 2 == 0 ? "月卡" : "金币"}});
    QString error;
    const auto q = HistoryQuery::from(body, &error);
    QVERIFY2(q, qPrintable(error));
    qint64 total = -1;
    const QJsonArray got = q->apply(records, &total);
    QTEST(total, "total");
    QStringList ids;
    for (const auto &v : got)
        ids << v.toObject().value("id").toString();
    QTEST(ids, "ids");
}

void TstSimRules::historyRefusesBadPaging()
{
    QString error;
    QVERIFY(!HistoryQuery::from({{"offset", -1}, {"limit", 10}}, &error));
    QVERIFY(!HistoryQuery::from({{"offset", "0"}, {"limit", 10}}, &error));
    QVERIFY(!HistoryQuery::from({{"offset", 0}, {"limit", 0}}, &error));
    QVERIFY(!HistoryQuery::from({{"offset", 0}, {"limit", 10}, {"cond_list", QJsonArray{"nonsense"}}}, &error));
}

void TstSimRules::idNumbers_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    QTest::newRow("valid") << "11010519491231002X" << true;
    QTest::newRow("valid digit check") << "440524198001010013" << true;
    QTest::newRow("wrong check sign") << "110105194912310021" << false;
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
    QVERIFY(a != b);   // fresh IV each time
    QCOMPARE(cipher.decrypt(a).value_or(QString()), text);
    QCOMPARE(cipher.encrypt(QString()).size(), 44);

    QByteArray raw = QByteArray::fromBase64(a.toLatin1());
    raw[raw.size() - 1] = char(raw.at(raw.size() - 1) ^ 0x55);
    const auto tampered = cipher.decrypt(QString::fromLatin1(raw.toBase64()));
    QVERIFY(!tampered || *tampered != text);
    QVERIFY(!InviteCipher("ffffffffffffffffffffffffffffffff").decrypt(a).has_value()
            || InviteCipher("ffffffffffffffffffffffffffffffff").decrypt(a) != text);
    QVERIFY(!cipher.decrypt(QStringLiteral("not base64 !!")).has_value());
}

void TstSimRules::fullZoneQueueMoves()
{
    Scenario s;
    QString error;
    const QJsonObject zone{{"zone_id", 7}, {"scene_type", 1}, {"pay_rule_unit", 1}, {"machines", 1}, {"busy", 1},
                           {"waiting", 2}, {"turnover_seconds", 10}};
    QVERIFY2(Scenario::fromJson({{"scenes", QJsonArray{QJsonObject{{"scene_type", 1}}}}, {"zones", QJsonArray{zone}}}, &s, &error),
             qPrintable(error));
    ZoneRuntime z;
    z.reset(s, 0);
    QVERIFY(!z.hasFreeMachine(7));
    z.enqueue(7, 42);
    QCOMPARE(z.position(7, 42), 3);
    QVERIFY(z.tick(10000).isEmpty());
    QCOMPARE(z.position(7, 42), 2);
    QVERIFY(z.tick(20000).isEmpty());
    QCOMPARE(z.position(7, 42), 1);
    QCOMPARE(z.tick(30000), QList<qint64>{42});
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
    FaultTable t;
    QVERIFY(t.add({{"path", "getuserinfo"}, {"kind", "status"}, {"status", 500}, {"count", 2}}).isEmpty());
    QVERIFY(!t.add({{"path", "x"}, {"kind", "explode"}}).isEmpty());
    QVERIFY(!t.add({{"path", "x"}, {"kind", "code"}}).isEmpty());   // code 0 is success, not a fault
    QVERIFY(!t.take("/v1/korvi/client/getuserinfo2"));
    QVERIFY(t.take("/v1/korvi/client/getuserinfo"));
    QVERIFY(t.take("/v1/korvi/client/getuserinfo"));
    QVERIFY(!t.take("/v1/korvi/client/getuserinfo"));   // used up
    QVERIFY(t.add({{"path", "*"}, {"kind", "close"}}).isEmpty());
    QVERIFY(t.take("/report"));
    t.clear();
    QVERIFY(!t.take("/report"));
    // A body fault answers success with exactly the given body; null means none.
    QVERIFY(!t.add({{"path", "mall"}, {"kind", "body"}}).isEmpty());
    QVERIFY(t.add({{"path", "mall"}, {"kind", "body"}, {"body", QJsonObject{{"sku_list", QJsonArray{}}}}}).isEmpty());
    QCOMPARE(t.take("/v1/korvi/client/mall")->body, QJsonValue(QJsonObject{{"sku_list", QJsonArray{}}}));
    QVERIFY(t.add({{"path", "userconfig"}, {"kind", "body"}, {"body", QJsonValue::Null}}).isEmpty());
    QVERIFY(t.take("/v1/korvi/client/userconfig")->body.isNull());
}

void TstSimRules::scenarioConsistency_data()
{
    QTest::addColumn<QJsonArray>("zones");
    QTest::addColumn<QJsonArray>("users");
    QTest::addColumn<bool>("ok");
    const QJsonObject zone{{"zone_id", 1}, {"scene_type", 1}, {"pay_rule_unit", 1}};
    QJsonObject otherScene = zone;
    otherScene.insert("scene_type", 9);
    QJsonObject noUnit = zone;
    noUnit.insert("pay_rule_unit", 0);
    QTest::newRow("consistent") << QJsonArray{zone} << QJsonArray{QJsonObject{{"uid", 5}}} << true;
    QTest::newRow("duplicate zone") << QJsonArray{zone, zone} << QJsonArray{} << false;
    QTest::newRow("unknown scene") << QJsonArray{otherScene} << QJsonArray{} << false;
    QTest::newRow("no billing unit") << QJsonArray{noUnit} << QJsonArray{} << false;
    QTest::newRow("duplicate user") << QJsonArray{zone} << QJsonArray{QJsonObject{{"uid", 5}}, QJsonObject{{"uid", 5}}} << false;
    QJsonObject queued = zone;
    queued.insert("machines", 2);
    queued.insert("busy", 2);
    queued.insert("waiting", 3);
    QTest::newRow("full zone with a line") << QJsonArray{queued} << QJsonArray{} << true;
    queued.insert("waiting", 0);
    QTest::newRow("full zone without anybody waiting") << QJsonArray{queued} << QJsonArray{} << false;
    queued.insert("busy", 1);
    queued.insert("waiting", 2);
    QTest::newRow("waiting beside a free machine") << QJsonArray{queued} << QJsonArray{} << false;
}

void TstSimRules::scenarioConsistency()
{
    QFETCH(QJsonArray, zones);
    QFETCH(QJsonArray, users);
    Scenario s;
    QString error;
    const bool ok = Scenario::fromJson({{"scenes", QJsonArray{QJsonObject{{"scene_type", 1}}}}, {"zones", zones}, {"users", users}},
                                       &s, &error);
    QTEST(ok, "ok");
    QCOMPARE(error.isEmpty(), ok);
}

QTEST_GUILESS_MAIN(TstSimRules)
#include "tst_sim_rules.moc"
