// The account and activity screens' data from the real korvi-sim: seeded
// order and cost histories and time cards, every check-in and invitation
// ladder case, invitation code checks, the edge answers made with body
// faults, user record switches, exchange codes and the payment window.
#include "invite_cipher.h"
#include "sim_process.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>
#include <QTest>

#include <numeric>

namespace {

const QString kFlow = QStringLiteral("KORVI_TESTFLOW0001");

QJsonObject body(const QJsonObject &answer)
{
    return answer.value(QStringLiteral("body")).toObject();
}

QJsonObject page(int offset, const QString &search = QString())
{
    const QJsonArray conds = search.isEmpty() ? QJsonArray{} : QJsonArray{QString("detail_key__contains:" + search)};
    return {{"offset", offset}, {"limit", 10}, {"order", "desc"}, {"sorts", "update_time"}, {"cond_list", conds}};
}

QJsonObject tier(int cond, int type, int value)
{
    return {{"prize_cond", QString::number(cond)}, {"prize_desc", QStringLiteral("邀请%1人").arg(cond)},
            {"prize_name", QStringLiteral("奖励%1").arg(cond)},
            {"sale_list", QJsonArray{QJsonObject{{"sale_type", type}, {"sale_value", value}, {"sale_period", 168}}}}};
}

} // namespace

class TstSimAccounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void seededHistoriesPage_data();
    void seededHistoriesPage();
    void seededCardsValidAndExpired();
    void checkinLadder_data();
    void checkinLadder();
    void invitationLadder_data();
    void invitationLadder();
    void invitationCodeChecks_data();
    void invitationCodeChecks();
    void edgeAnswers_data();
    void edgeAnswers();
    void userRecordSwitches_data();
    void userRecordSwitches();
    void exchangeCodesPerUserAndGlobal();
    void orderFailsAfterThePaymentWindow();

private:
    QJsonObject as(qint64 uid, const QString &endpoint, const QJsonObject &request = {}, bool addUid = true);
    SimProcess m_sim;
    QHash<qint64, QString> m_tokens;
};

void TstSimAccounts::initTestCase()
{
    QVERIFY(m_sim.start({"--time-scale", "600"}));
}

void TstSimAccounts::init()
{
    QVERIFY(m_sim.admin("reset", {}).value("ok").toBool());
    m_tokens.clear();
}

QJsonObject TstSimAccounts::as(qint64 uid, const QString &endpoint, const QJsonObject &request, bool addUid)
{
    if (!m_tokens.contains(uid))
        m_tokens.insert(uid, m_sim.qrLogin(uid, QStringLiteral("machine-%1").arg(uid)));
    return m_sim.call(endpoint, request, m_tokens.value(uid), uid, QStringLiteral("machine-%1").arg(uid), addUid);
}

void TstSimAccounts::seededHistoriesPage_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("listKey");
    QTest::addColumn<QString>("kindKey");     // a field whose values must all occur
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QList<int>>("pageSizes");
    QTest::newRow("orders in states 1, 2 and 3") << "orderhistory" << "order_list" << "state" << QList<int>{1, 2, 3}
                                                 << QList<int>{10, 4};
    QTest::newRow("costs in coins and minutes") << "costhistory" << "cost_list" << "cost_type" << QList<int>{1, 2}
                                                << QList<int>{10, 10, 3};
}

void TstSimAccounts::seededHistoriesPage()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, listKey);
    QFETCH(QString, kindKey);
    QFETCH(QList<int>, pageSizes);
    QSet<QString> ids;
    QSet<int> seen;
    qint64 total = 0;
    for (int p = 0; p < pageSizes.size(); ++p) {
        const QJsonObject answer = body(as(10005, endpoint, page(p * 10)));
        total = answer.value("total").toInteger();
        const QJsonArray rows = answer.value(listKey).toArray();
        QCOMPARE(rows.size(), pageSizes.at(p));
        for (const auto &v : rows) {
            const QJsonObject row = v.toObject();
            ids.insert(row.value("id").toString());
            seen.insert(row.value(kindKey).toInt());
            QVERIFY(!row.contains("create_ms") && !row.contains("sale_id"));
            if (endpoint == "costhistory")
                QVERIFY(row.value("apply_time").toString() < row.value("release_time").toString());
            else
                QCOMPARE(row.value("order_time").toString().contains("1970-01-01"), row.value("state").toInt() != 2);
        }
    }
    QCOMPARE(total, std::accumulate(pageSizes.cbegin(), pageSizes.cend(), qint64(0)));
    QCOMPARE(ids.size(), total);
    QFETCH(QList<int>, kinds);
    QCOMPARE(seen, QSet<int>(kinds.cbegin(), kinds.cend()));
    // The search finds a row by any of its fields.
    const QJsonObject first = body(as(10005, endpoint, page(0))).value(listKey).toArray().first().toObject();
    const QJsonObject found = body(as(10005, endpoint, page(0, first.value("id").toString())));
    QCOMPARE(found.value("total").toInt(), 1);
    QCOMPARE(found.value(listKey).toArray().first().toObject(), first);
}

void TstSimAccounts::seededCardsValidAndExpired()
{
    const auto names = [](const QJsonArray &cards) {
        QStringList out;
        for (const auto &c : cards)
            out << c.toObject().value("name").toString();
        return out;
    };
    QJsonObject account = body(as(10005, "account", page(0)));
    QCOMPARE(names(account.value("card_list").toArray()), (QStringList{"周卡 20小时", "签到时长卡"}));
    QCOMPARE(names(account.value("invalid_card_list").toArray()), (QStringList{"2小时体验卡", "新人体验卡"}));
    for (const auto &c : account.value("card_list").toArray())
        QVERIFY(c.toObject().value("card_period_desc").toString().startsWith("有效期至"));
    QCOMPARE(body(as(10005, "getuserinfo")).value("duration").toInt(), 865);

    // A card added already expired, then taken away again.
    const QJsonObject added = m_sim.admin("users", {{"uid", 10005}, {"add_card", QJsonObject{{"name", "过期卡"}, {"minutes", 30}, {"valid_minutes", -1}}}});
    QVERIFY(added.value("ok").toBool());
    QCOMPARE(body(as(10005, "account", page(0))).value("invalid_card_list").toArray().size(), 3);
    QVERIFY(m_sim.admin("users", {{"uid", 10005}, {"remove_card", added.value("card_id")}}).value("ok").toBool());
    QVERIFY(!m_sim.admin("users", {{"uid", 10005}, {"remove_card", added.value("card_id")}}).value("ok").toBool());
    // The 30-hour card runs out on the simulated calendar.
    m_sim.admin("advance", {{"minutes", 31 * 60}});
    account = body(as(10005, "account", page(0)));
    QCOMPARE(names(account.value("card_list").toArray()), QStringList{"周卡 20小时"});
    QCOMPARE(body(as(10005, "getuserinfo")).value("duration").toInt(), 845);
}

void TstSimAccounts::checkinLadder_data()
{
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<QJsonObject>("set");     // /sim/checkin, empty: as seeded
    QTest::addColumn<int>("daysLater");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("claimCode");       // claiming the activity day's prize
    QTest::newRow("seeded, two claimed, today open") << qint64(10005) << QJsonObject{} << 0 << 2 << 3 << 0;
    QTest::newRow("seeded, today claimed") << qint64(10006) << QJsonObject{} << 0 << 3 << 3 << 3584450;
    QTest::newRow("seeded, today claimed, next day") << qint64(10006) << QJsonObject{} << 1 << 3 << 4 << 0;
    QTest::newRow("fresh") << qint64(10002) << QJsonObject{{"count", 0}, {"day", 1}} << 0 << 0 << 1 << 0;
    QTest::newRow("cycle finished today") << qint64(10002) << QJsonObject{{"count", 7}, {"day", 7}} << 0 << 7 << 7 << 3584450;
    QTest::newRow("cycle finished yesterday") << qint64(10002) << QJsonObject{{"count", 7}, {"day", 7}} << 1 << 0 << 1 << 0;
    QTest::newRow("last day open") << qint64(10002) << QJsonObject{{"count", 6}, {"day", 7}} << 0 << 6 << 7 << 0;
}

void TstSimAccounts::checkinLadder()
{
    QFETCH(qint64, uid);
    QFETCH(QJsonObject, set);
    QFETCH(int, daysLater);
    QFETCH(int, count);
    QFETCH(int, day);
    QFETCH(int, claimCode);
    if (!set.isEmpty()) {
        set.insert("uid", uid);
        QVERIFY(m_sim.admin("checkin", set).value("ok").toBool());
    }
    if (daysLater > 0)
        m_sim.admin("advance", {{"minutes", daysLater * 24 * 60}});
    const QJsonObject list = body(as(uid, "getcheckinlist"));
    QCOMPARE(list.value("checkin_count").toInt(), count);
    QCOMPARE(list.value("actvity_day_count").toInt(), day);
    const QJsonArray days = list.value("checkin_list").toArray();
    QCOMPARE(days.size(), 7);
    int dated = 0;
    for (const auto &d : days)
        dated += d.toObject().value("date").toString().isEmpty() ? 0 : 1;
    QCOMPARE(dated, count);

    const QJsonObject entry = days.at(day - 1).toObject();
    const QJsonObject claim = as(uid, "checkinprize", {{"prize_id", entry.value("prize_id")}});
    QCOMPARE(SimProcess::code(claim), claimCode);
    if (claimCode != 0)
        return;
    const QJsonObject sale = body(claim).value("sale_info").toArray().first().toObject();
    QCOMPARE(sale, entry.value("sale_info").toArray().first().toObject());
    if (day == 7)   // the week-long prize: more than 72 hours
        QCOMPARE(sale.value("sale_period").toInt(), 168);
    const QJsonObject after = body(as(uid, "getcheckinlist"));
    QCOMPARE(after.value("checkin_count").toInt(), day);
    QCOMPARE(after.value("actvity_day_count").toInt(), day);
}

void TstSimAccounts::invitationLadder_data()
{
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("pageSizes");
    QTest::addColumn<int>("coinGain");
    QTest::newRow("nobody invited") << qint64(10002) << 0 << 0 << QList<int>{0} << 0;
    QTest::newRow("seeded three: two tiers") << qint64(10006) << 0 << 3 << QList<int>{3} << 0;
    QTest::newRow("ten added: four tiers") << qint64(10002) << 10 << 10 << QList<int>{10} << 20;
    QTest::newRow("seeded eleven: two pages") << qint64(10005) << 0 << 11 << QList<int>{10, 1} << 0;
}

void TstSimAccounts::invitationLadder()
{
    QFETCH(qint64, uid);
    QFETCH(int, added);
    QFETCH(int, count);
    QFETCH(QList<int>, pageSizes);
    const int coinsBefore = body(as(uid, "getuserinfo")).value("coin").toInt();
    if (added > 0)
        QCOMPARE(m_sim.admin("invitees", {{"uid", uid}, {"count", added}}).value("invitee_count").toInt(), count);
    const QJsonObject code = body(as(uid, "getinvitecode"));
    QCOMPARE(code.value("invitee_count").toInt(), count);
    QCOMPARE(code.value("prize_list").toArray().size(), 5);
    QJsonObject oldest;
    for (int p = 0; p < pageSizes.size(); ++p) {
        const QJsonObject records = body(as(uid, "getinviterecord", page(p * 10), false));
        QCOMPARE(records.value("total").toInt(), count);
        const QJsonArray list = records.value("invite_prize_record_list").toArray();
        QCOMPARE(list.size(), pageSizes.at(p));
        if (!list.isEmpty())
            oldest = list.last().toObject();
    }
    // What the inviter got for the first person: the reward and the first tier.
    if (count > 0)
        QCOMPARE(oldest.value("invitee_prize").toString(), QStringLiteral("30分钟+20金币"));
    QTEST(body(as(uid, "getuserinfo")).value("coin").toInt() - coinsBefore, "coinGain");
}

void TstSimAccounts::invitationCodeChecks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("encrypted");   // the code inside the ciphertext
    QTest::addColumn<int>("minutesLater");
    QTest::addColumn<int>("code");
    QTest::newRow("typed with spaces") << " LXZ888 " << " LXZ888 " << 0 << 0;
    QTest::newRow("spaces inside the ciphertext only") << "LXZ888" << "LXZ888  " << 0 << 0;
    QTest::newRow("six minutes old") << "LXZ888" << "LXZ888" << 6 << 3584460;
    QTest::newRow("made for another code") << "LXZ888" << "ABC234" << 0 << 3584460;
}

void TstSimAccounts::invitationCodeChecks()
{
    QFETCH(QString, typed);
    QFETCH(QString, encrypted);
    QFETCH(int, minutesLater);
    const QJsonObject config = m_sim.adminGet("config");
    const QString cipher = InviteCipher(config.value("cipher_key").toString().toUtf8())
                               .encrypt("10002" + config.value("invite_marker").toString()
                                        + QString::number(QDateTime::currentMSecsSinceEpoch()) + "|" + encrypted);
    if (minutesLater > 0)
        m_sim.admin("advance", {{"minutes", minutesLater}});
    QTEST(SimProcess::code(as(10002, "checkinvitecode", {{"invite_code", typed}, {"ciphertext", cipher}}, false)), "code");
}

void TstSimAccounts::edgeAnswers_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QJsonValue>("given");
    const QJsonObject good{{"id", 1002}, {"type", 1}, {"name", "130金币"}, {"desc", ""}, {"price", 1200}, {"origin_price", 1300}, {"mark", "热卖"}};
    QJsonObject noMark = good;
    noMark.remove("mark");
    QJsonArray sixTiers;
    for (int i = 1; i <= 6; ++i)
        sixTiers.append(tier(i, i % 2 ? 1 : 101, 10 * i));
    QTest::newRow("show_shop 0") << "userconfig" << QJsonValue(QJsonObject{{"user_config", R"({"show_shop":"0","show_checkin":"1"})"}, {"stream_config", R"({"net_type":1})"}});
    QTest::newRow("user_config empty") << "userconfig" << QJsonValue(QJsonObject{{"user_config", ""}, {"stream_config", ""}});
    QTest::newRow("stream_config null") << "userconfig" << QJsonValue(QJsonObject{{"user_config", R"({"show_shop":"1"})"}, {"stream_config", "null"}});
    QTest::newRow("userconfig without body") << "userconfig" << QJsonValue(QJsonValue::Null);
    QTest::newRow("no banner") << "bannerlist" << QJsonValue(QJsonObject{{"list", QJsonArray{}}});
    QTest::newRow("one banner") << "bannerlist" << QJsonValue(QJsonObject{{"list", QJsonArray{QJsonObject{{"url", "http://127.0.0.1:1/b.png"}}}}});
    QTest::newRow("empty sku_list") << "mall" << QJsonValue(QJsonObject{{"sku_list", QJsonArray{}}, {"tips", ""}});
    QTest::newRow("item without mark") << "mall" << QJsonValue(QJsonObject{{"sku_list", QJsonArray{good, noMark}}, {"tips", ""}});
    QTest::newRow("three invite tiers") << "getinvitecode" << QJsonValue(QJsonObject{{"invite_code", "LXZ888"}, {"invitee_count", 1},
                                                             {"prize_list", QJsonArray{tier(1, 1, 20), tier(3, 101, 120), tier(5, 101, 300)}}});
    QTest::newRow("six invite tiers") << "getinvitecode" << QJsonValue(QJsonObject{{"invite_code", "LXZ888"}, {"prize_list", sixTiers}});
}

// Each edge answer once, then the endpoint answers as usual again.
void TstSimAccounts::edgeAnswers()
{
    QFETCH(QString, endpoint);
    QFETCH(QJsonValue, given);
    QVERIFY(m_sim.admin("fault", {{"path", endpoint}, {"kind", "body"}, {"body", given}, {"count", 1}}).value("ok").toBool());
    const QJsonObject edge = as(10001, endpoint);
    QCOMPARE(SimProcess::code(edge), 0);
    QCOMPARE(edge.contains("body"), !given.isNull());
    QCOMPARE(edge.value("body"), given.isNull() ? QJsonValue(QJsonValue::Undefined) : given);
    const QJsonObject usual = as(10001, endpoint);
    QCOMPARE(SimProcess::code(usual), 0);
    QVERIFY(usual.value("body") != given);
}

void TstSimAccounts::userRecordSwitches_data()
{
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("shown");   // undefined: left out of the record
    QTest::newRow("name absent") << QJsonObject{{"name", QJsonValue::Null}} << "name" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("phone absent") << QJsonObject{{"phone", QJsonValue::Null}} << "phone" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("name back") << QJsonObject{{"name", "新名字"}} << "name" << QJsonValue("新名字");
    QTest::newRow("WeChat unbound") << QJsonObject{{"wx_openid", ""}} << "wx_openid" << QJsonValue("");
    QTest::newRow("WeChat absent") << QJsonObject{{"wx_openid", QJsonValue::Null}} << "wx_openid" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("duration -1") << QJsonObject{{"duration", -1}} << "duration" << QJsonValue(-1);
    QTest::newRow("not verified") << QJsonObject{{"is_real_name", 0}} << "is_real_name" << QJsonValue(0);
}

void TstSimAccounts::userRecordSwitches()
{
    QFETCH(QJsonObject, change);
    QFETCH(QString, field);
    QFETCH(QJsonValue, shown);
    // Logged in first: a WeChat scan would bind WeChat again.
    QCOMPARE(SimProcess::code(as(10001, "getuserinfo")), 0);
    change.insert("uid", 10001);
    QVERIFY(m_sim.admin("users", change).value("ok").toBool());
    const QJsonObject record = body(as(10001, "getuserinfo"));
    QCOMPARE(record.value(field), shown);
    QCOMPARE(record.value("uid").toInt(), 10001);
}

void TstSimAccounts::exchangeCodesPerUserAndGlobal()
{
    QCOMPARE(SimProcess::code(as(10001, "cdkey", {{"cdkey", "KORVI-DAILY-10"}})), 0);
    QCOMPARE(SimProcess::code(as(10001, "cdkey", {{"cdkey", "korvi-daily-10"}})), 3584420);
    QCOMPARE(SimProcess::code(as(10002, "cdkey", {{"cdkey", "KORVI-DAILY-10"}})), 0);
    QCOMPARE(body(as(10002, "getuserinfo")).value("coin").toInt(), 13);
    QCOMPARE(SimProcess::code(as(10001, "cdkey", {{"cdkey", "KORVI-WELCOME-2024"}})), 0);
    QCOMPARE(SimProcess::code(as(10002, "cdkey", {{"cdkey", "KORVI-WELCOME-2024"}})), 3584420);
}

void TstSimAccounts::orderFailsAfterThePaymentWindow()
{
    const QString id = body(as(10001, "nativeprepay", {{"sale_id", 1002}})).value("order_id").toString();
    QVERIFY(!id.isEmpty());
    m_sim.admin("advance", {{"minutes", 11}});
    const QJsonObject order = body(as(10001, "orderhistory", page(0))).value("order_list").toArray().first().toObject();
    QCOMPARE(order.value("id").toString(), id);
    QCOMPARE(order.value("state").toInt(), 3);
    QVERIFY(!m_sim.admin("pay", {{"order_id", id}}).value("ok").toBool());
    QCOMPARE(body(as(10001, "getuserinfo")).value("coin").toInt(), 120);
}

QTEST_GUILESS_MAIN(TstSimAccounts)
#include "tst_sim_accounts.moc"
