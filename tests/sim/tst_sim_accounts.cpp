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

using namespace Qt::StringLiterals;

namespace {

const QString kFlow = QStringLiteral("KORVI_TESTFLOW0001");

// Unwraps the payload of an answer. A missing or non-object body becomes an empty object, so later
// lookups give 0, empty text or empty lists and the comparisons fail instead of the test crashing.
QJsonObject body(const QJsonObject& answer)
{
    return answer.value(QStringLiteral("body")).toObject();
}

// Builds the request for the paged endpoints. The offset counts rows, not pages, and the limit is
// fixed at 10, so callers walk the pages with offsets 0, 10, 20. A search text becomes one
// detail_key__contains: condition; without it the condition list is sent empty.
QJsonObject page(int offset, const QString& search = QString())
{
    const QJsonArray conds = search.isEmpty() ? QJsonArray{} : QJsonArray{QString(u"detail_key__contains:"_s + search)};
    return {{u"offset"_s, offset},
            {u"limit"_s, 10},
            {u"order"_s, u"desc"_s},
            {u"sorts"_s, u"update_time"_s},
            {u"cond_list"_s, conds}};
}

// One invitation tier in the shape served in prize_list. The condition is sent as text, and the
// single sale_list entry carries the type and value.
QJsonObject tier(int cond, int type, int value)
{
    return {{u"prize_cond"_s, QString::number(cond)},
            {u"prize_desc"_s, QStringLiteral("邀请%1人").arg(cond)},
            {u"prize_name"_s, QStringLiteral("奖励%1").arg(cond)},
            {u"sale_list"_s,
             QJsonArray{QJsonObject{{u"sale_type"_s, type}, {u"sale_value"_s, value}, {u"sale_period"_s, 168}}}}};
}

} // namespace

// Runs each test against one shared simulator process. Before every test function and every data
// row init() resets the simulator and forgets the tokens, so rows don't depend on each other's
// order. A test then arranges its case through admin calls, sends client requests through as(),
// which logs the user in on first use, and compares the answers. Seeded users carry the starting
// data, so the expected numbers hold only straight after a reset.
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
    QJsonObject as(qint64 uid, const QString& endpoint, const QJsonObject& request = {}, bool addUid = true);
    SimProcess m_sim;
    // Login token by uid. as() fills it and init() empties it along with the simulator's own
    // state.
    QHash<qint64, QString> m_tokens;
};

// If the process does not start, QtTest runs none of the test functions, so they need not check
// for it.
void TstSimAccounts::initTestCase()
{
    QVERIFY(m_sim.start({u"--time-scale"_s, u"600"_s}));
}

// QtTest calls this before each test function and again before each data row. If the reset fails,
// the row is not run on leftovers of the one before.
void TstSimAccounts::init()
{
    QVERIFY(m_sim.admin(u"reset"_s, {}).value(u"ok"_s).toBool());
    m_tokens.clear();
}

// Sends one client request as the given user. The machine name is derived from the uid, for
// example machine-10005, so the login and all later requests of a user come from the same machine.
// addUid is handed on to the call; getinviterecord and checkinvitecode are the two endpoints used
// here with false.
QJsonObject TstSimAccounts::as(qint64 uid, const QString& endpoint, const QJsonObject& request, bool addUid)
{
    // The login happens inside the first request of a uid after a reset. A test that needs the
    // login to come before some admin change must therefore make a request first, as
    // userRecordSwitches() does.
    if (!m_tokens.contains(uid))
        m_tokens.insert(uid, m_sim.qrLogin(uid, QStringLiteral("machine-%1").arg(uid)));
    return m_sim.call(endpoint, request, m_tokens.value(uid), uid, QStringLiteral("machine-%1").arg(uid), addUid);
}

void TstSimAccounts::seededHistoriesPage_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("listKey");
    QTest::addColumn<QString>("kindKey"); // a field whose values must all occur
    QTest::addColumn<QList<int>>("kinds");
    // Expected rows of each page in turn, which also gives the expected total: {10, 4} is 14
    // orders in two requests, {10, 10, 3} is 23 costs in three.
    QTest::addColumn<QList<int>>("pageSizes");
    QTest::newRow("orders in states 1, 2 and 3") << "orderhistory"
                                                 << "order_list"
                                                 << "state" << QList<int>{1, 2, 3} << QList<int>{10, 4};
    QTest::newRow("costs in coins and minutes") << "costhistory"
                                                << "cost_list"
                                                << "cost_type" << QList<int>{1, 2} << QList<int>{10, 10, 3};
}

// Reads the whole history page by page, collecting ids and kinds in sets, and then checks the sets
// against the total and the expected kinds.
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
        // The step of 10 has to equal the limit in page(). For the costs the third request has
        // offset 20 and must bring the remaining 3 of 23 rows.
        const QJsonObject answer = body(as(10005, endpoint, page(p * 10)));
        total = answer.value(u"total"_s).toInteger();
        const QJsonArray rows = answer.value(listKey).toArray();
        QCOMPARE(rows.size(), pageSizes.at(p));
        for (const auto& v : rows) {
            const QJsonObject row = v.toObject();
            ids.insert(row.value(u"id"_s).toString());
            seen.insert(row.value(kindKey).toInt());
            // These two fields must not appear in the rows a client gets.
            QVERIFY(!row.contains(u"create_ms"_s) && !row.contains(u"sale_id"_s));
            // The cost times are compared as text, which agrees with time order only while they
            // are written year first with fixed widths. For orders both sides are booleans: the
            // 1970 date must be there exactly when the state is not 2, so states 1 and 3 need it
            // and state 2 must not have it.
            if (endpoint == u"costhistory"_s)
                QVERIFY(row.value(u"apply_time"_s).toString() < row.value(u"release_time"_s).toString());
            else
                QCOMPARE(row.value(u"order_time"_s).toString().contains(u"1970-01-01"_s),
                         row.value(u"state"_s).toInt() != 2);
        }
    }
    QCOMPARE(total, std::accumulate(pageSizes.cbegin(), pageSizes.cend(), qint64(0)));
    // A row served on two pages counts once in the set, so overlapping pages would leave fewer ids
    // than the total.
    QCOMPARE(ids.size(), total);
    QFETCH(QList<int>, kinds);
    // Comparing whole sets fails on a kind that is missing and also on one that was not expected.
    QCOMPARE(seen, QSet<int>(kinds.cbegin(), kinds.cend()));
    // The search finds a row by any of its fields.
    const QJsonObject first = body(as(10005, endpoint, page(0))).value(listKey).toArray().first().toObject();
    // The id comes from the row just read, so the test does not depend on how ids are made. It
    // must match that one row, and the search must return the row with the same content as the
    // plain list.
    const QJsonObject found = body(as(10005, endpoint, page(0, first.value(u"id"_s).toString())));
    QCOMPARE(found.value(u"total"_s).toInt(), 1);
    QCOMPARE(found.value(listKey).toArray().first().toObject(), first);
}

// Follows a user's time cards through three changes: an expired card is added, the same card is
// removed, and a valid card runs out as the calendar moves. The valid and expired lists and the
// remaining minutes are read after the steps that affect them.
void TstSimAccounts::seededCardsValidAndExpired()
{
    // Keeps the order of the cards, so the comparisons below check the order of the lists as well
    // as their content.
    const auto names = [](const QJsonArray& cards) {
        QStringList out;
        for (const auto& c : cards)
            out << c.toObject().value(u"name"_s).toString();
        return out;
    };
    QJsonObject account = body(as(10005, u"account"_s, page(0)));
    QCOMPARE(names(account.value(u"card_list"_s).toArray()), (QStringList{u"周卡 20小时"_s, u"签到时长卡"_s}));
    QCOMPARE(names(account.value(u"invalid_card_list"_s).toArray()), (QStringList{u"2小时体验卡"_s, u"新人体验卡"_s}));
    for (const auto& c : account.value(u"card_list"_s).toArray())
        QVERIFY(c.toObject().value(u"card_period_desc"_s).toString().startsWith(u"有效期至"_s));
    QCOMPARE(body(as(10005, u"getuserinfo"_s)).value(u"duration"_s).toInt(), 865);

    // A card added already expired, then taken away again.
    const QJsonObject added = m_sim.admin(
        u"users"_s,
        {{u"uid"_s, 10005},
         {u"add_card"_s, QJsonObject{{u"name"_s, u"过期卡"_s}, {u"minutes"_s, 30}, {u"valid_minutes"_s, -1}}}});
    QVERIFY(added.value(u"ok"_s).toBool());
    // The two seeded expired cards and the added one, whose negative validity puts its end in the
    // past.
    QCOMPARE(body(as(10005, u"account"_s, page(0))).value(u"invalid_card_list"_s).toArray().size(), 3);
    // The card is removed by the id that the add call returned.
    QVERIFY(m_sim.admin(u"users"_s, {{u"uid"_s, 10005}, {u"remove_card"_s, added.value(u"card_id"_s)}})
                .value(u"ok"_s)
                .toBool());
    // The second removal of the same id must be refused, which shows that the first one really
    // took the card away.
    QVERIFY(!m_sim.admin(u"users"_s, {{u"uid"_s, 10005}, {u"remove_card"_s, added.value(u"card_id"_s)}})
                 .value(u"ok"_s)
                 .toBool());
    // The 30-hour card runs out on the simulated calendar.
    m_sim.admin(u"advance"_s, {{u"minutes"_s, 31 * 60}});
    // 31 * 60 is 1860 minutes, one hour more than the card's 30. The earlier account object is a
    // copy of an old answer, so it has to be fetched again.
    account = body(as(10005, u"account"_s, page(0)));
    QCOMPARE(names(account.value(u"card_list"_s).toArray()), QStringList{u"周卡 20小时"_s});
    // The minutes fall from 865 to 845: the 20 that belonged to the card which has just left the
    // valid list.
    QCOMPARE(body(as(10005, u"getuserinfo"_s)).value(u"duration"_s).toInt(), 845);
}

// In every row the day follows from the count. While today's prize is open the day is one more
// than the count, as in 2 claimed and day 3; once it is claimed both are equal, as in 3 and 3. A
// new row should keep to this unless the ladder itself changes.
void TstSimAccounts::checkinLadder_data()
{
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<QJsonObject>("set"); // /sim/checkin, empty: as seeded
    // Whole simulated days to move after the state is set and before the list is read.
    QTest::addColumn<int>("daysLater");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("claimCode"); // claiming the activity day's prize
    QTest::newRow("seeded, two claimed, today open") << qint64(10005) << QJsonObject{} << 0 << 2 << 3 << 0;
    QTest::newRow("seeded, today claimed") << qint64(10006) << QJsonObject{} << 0 << 3 << 3 << 3584450;
    // The same seeded user as in the row above. One day later the count is still 3, but the day
    // has gone on to 4 and its prize can be claimed.
    QTest::newRow("seeded, today claimed, next day") << qint64(10006) << QJsonObject{} << 1 << 3 << 4 << 0;
    QTest::newRow("fresh") << qint64(10002) << QJsonObject{{u"count"_s, 0}, {u"day"_s, 1}} << 0 << 0 << 1 << 0;
    QTest::newRow("cycle finished today")
        << qint64(10002) << QJsonObject{{u"count"_s, 7}, {u"day"_s, 7}} << 0 << 7 << 7 << 3584450;
    // The same full cycle as above, seen a day later: the ladder begins again with nothing claimed
    // and day 1 open.
    QTest::newRow("cycle finished yesterday")
        << qint64(10002) << QJsonObject{{u"count"_s, 7}, {u"day"_s, 7}} << 1 << 0 << 1 << 0;
    QTest::newRow("last day open") << qint64(10002) << QJsonObject{{u"count"_s, 6}, {u"day"_s, 7}} << 0 << 6 << 7 << 0;
}

// Sets up the ladder, reads it, claims the prize of the current day and reads it again after a
// successful claim.
void TstSimAccounts::checkinLadder()
{
    QFETCH(qint64, uid);
    QFETCH(QJsonObject, set);
    QFETCH(int, daysLater);
    QFETCH(int, count);
    QFETCH(int, day);
    QFETCH(int, claimCode);
    // Rows with an empty object use the seeded ladder and make no admin call. The uid is added
    // here so that the rows hold just the count and day.
    if (!set.isEmpty()) {
        set.insert(u"uid"_s, uid);
        QVERIFY(m_sim.admin(u"checkin"_s, set).value(u"ok"_s).toBool());
    }
    // This must come after the ladder is set. The row for a cycle finished yesterday marks seven
    // days claimed and then steps 1440 minutes forward.
    if (daysLater > 0)
        m_sim.admin(u"advance"_s, {{u"minutes"_s, daysLater * 24 * 60}});
    const QJsonObject list = body(as(uid, u"getcheckinlist"_s));
    QCOMPARE(list.value(u"checkin_count"_s).toInt(), count);
    QCOMPARE(list.value(u"actvity_day_count"_s).toInt(), day);
    const QJsonArray days = list.value(u"checkin_list"_s).toArray();
    QCOMPARE(days.size(), 7);
    int dated = 0;
    // A claimed day carries a date and an unclaimed one has an empty date, so the number of dated
    // entries must equal the claimed count.
    for (const auto& d : days)
        dated += d.toObject().value(u"date"_s).toString().isEmpty() ? 0 : 1;
    QCOMPARE(dated, count);

    // Days count from 1 and the array from 0, so day 3 is entry 2 and day 7 is entry 6.
    const QJsonObject entry = days.at(day - 1).toObject();
    const QJsonObject claim = as(uid, u"checkinprize"_s, {{u"prize_id"_s, entry.value(u"prize_id"_s)}});
    // 0 means the prize was given; 3584450 is expected where the day was claimed already. The
    // checks after this one are about a prize received, so refused rows end here.
    QCOMPARE(SimProcess::code(claim), claimCode);
    if (claimCode != 0)
        return;
    const QJsonObject sale = body(claim).value(u"sale_info"_s).toArray().first().toObject();
    // The prize handed out must equal the one the list promised for that day.
    QCOMPARE(sale, entry.value(u"sale_info"_s).toArray().first().toObject());
    // The period is 7 * 24 = 168.
    if (day == 7) // the week-long prize: more than 72 hours
        QCOMPARE(sale.value(u"sale_period"_s).toInt(), 168);
    // The claim brings the count up to the day while the day stays put: from 2 claimed on day 3 to
    // 3 and 3.
    const QJsonObject after = body(as(uid, u"getcheckinlist"_s));
    QCOMPARE(after.value(u"checkin_count"_s).toInt(), day);
    QCOMPARE(after.value(u"actvity_day_count"_s).toInt(), day);
}

void TstSimAccounts::invitationLadder_data()
{
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("count");
    // An empty list still takes one request, hence {0} and not an empty list of pages; eleven
    // people make {10, 1}.
    QTest::addColumn<QList<int>>("pageSizes");
    // Coins gained between the start and the end of the test. Seeded invitees were there before
    // the first reading, so their rows expect 0.
    QTest::addColumn<int>("coinGain");
    QTest::newRow("nobody invited") << qint64(10002) << 0 << 0 << QList<int>{0} << 0;
    QTest::newRow("seeded three: two tiers") << qint64(10006) << 0 << 3 << QList<int>{3} << 0;
    // The whole gain for ten people is 20 coins, the same 20 that the first person's record names,
    // so the other nine bring no further coins.
    QTest::newRow("ten added: four tiers") << qint64(10002) << 10 << 10 << QList<int>{10} << 20;
    QTest::newRow("seeded eleven: two pages") << qint64(10005) << 0 << 11 << QList<int>{10, 1} << 0;
}

// Reads the coins, adds invitees if the row asks for them, then checks the count on the code page
// and on every page of records, and finally the coins again.
void TstSimAccounts::invitationLadder()
{
    QFETCH(qint64, uid);
    QFETCH(int, added);
    QFETCH(int, count);
    QFETCH(QList<int>, pageSizes);
    // Has to be read before the invitees are added, or the gain would already be part of it.
    const int coinsBefore = body(as(uid, u"getuserinfo"_s)).value(u"coin"_s).toInt();
    if (added > 0)
        QCOMPARE(m_sim.admin(u"invitees"_s, {{u"uid"_s, uid}, {u"count"_s, added}}).value(u"invitee_count"_s).toInt(),
                 count);
    const QJsonObject code = body(as(uid, u"getinvitecode"_s));
    QCOMPARE(code.value(u"invitee_count"_s).toInt(), count);
    // The ladder lists all five tiers however many people were invited, including nobody.
    QCOMPARE(code.value(u"prize_list"_s).toArray().size(), 5);
    // Records come newest first, so the last row of the last page is the first person invited.
    // Each page with rows overwrites the value; with eleven people it ends as the single row of
    // page two. With nobody invited it stays empty, which is why its check depends on the count.
    QJsonObject oldest;
    for (int p = 0; p < pageSizes.size(); ++p) {
        const QJsonObject records = body(as(uid, u"getinviterecord"_s, page(p * 10), false));
        QCOMPARE(records.value(u"total"_s).toInt(), count);
        const QJsonArray list = records.value(u"invite_prize_record_list"_s).toArray();
        QCOMPARE(list.size(), pageSizes.at(p));
        if (!list.isEmpty())
            oldest = list.last().toObject();
    }
    // What the inviter got for the first person: the reward and the first tier.
    if (count > 0)
        QCOMPARE(oldest.value(u"invitee_prize"_s).toString(), QStringLiteral("30分钟+20金币"));
    // QTEST reads the expected value from the coinGain column itself, so that column is not
    // fetched above.
    QTEST(body(as(uid, u"getuserinfo"_s)).value(u"coin"_s).toInt() - coinsBefore, "coinGain");
}

// Each refused row breaks one thing: the stamp or the code inside the ciphertext. The stamps show
// that four minutes of age pass while six minutes in either direction do not.
void TstSimAccounts::invitationCodeChecks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("encrypted");   // the code inside the ciphertext
    QTest::addColumn<int>("stampMinutes");    // the payload's stamp against the real clock
    QTest::addColumn<int>("calendarMinutes"); // how far the simulated calendar is moved first
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("code");
    // Spaces around the code are tolerated on both sides, and the row below shows that the two
    // sides need not have the same spaces.
    QTest::newRow("typed with spaces") << " LXZ888 "
                                       << " LXZ888 " << 0 << 0 << false << 0;
    QTest::newRow("spaces inside the ciphertext only") << "LXZ888"
                                                       << "LXZ888  " << 0 << 0 << false << 0;
    QTest::newRow("four minutes old") << "LXZ888"
                                      << "LXZ888" << -4 << 0 << false << 0;
    QTest::newRow("six minutes old") << "LXZ888"
                                     << "LXZ888" << -6 << 0 << false << 3584460;
    QTest::newRow("six minutes ahead") << "LXZ888"
                                       << "LXZ888" << 6 << 0 << false << 3584460;
    QTest::newRow("made for another code") << "LXZ888"
                                           << "ABC234" << 0 << 0 << false << 3584460;
    // The window is the client's real time, not the simulated calendar.
    QTest::newRow("calendar two days ahead") << "LXZ888"
                                             << "LXZ888" << 0 << 2 * 1440 << false << 0;
    QTest::newRow("clock paused a day ahead") << "LXZ888"
                                              << "LXZ888" << 0 << 1440 << true << 0;
}

// Builds the ciphertext as a client would and sends it with the typed code. The calendar and clock
// changes come first, so the answer shows whether they disturb the check.
void TstSimAccounts::invitationCodeChecks()
{
    QFETCH(QString, typed);
    QFETCH(QString, encrypted);
    QFETCH(int, stampMinutes);
    QFETCH(int, calendarMinutes);
    QFETCH(bool, paused);
    // The paused row uses both steps: the calendar moves 1440 minutes ahead and the clock is then
    // stopped there.
    if (calendarMinutes > 0)
        m_sim.admin(u"advance"_s, {{u"minutes"_s, calendarMinutes}});
    if (paused)
        QVERIFY(m_sim.admin(u"clock"_s, {{u"paused"_s, true}}).value(u"ok"_s).toBool());
    // The cipher key and the marker are read from the running simulator, so the test holds no
    // copies that could differ from it.
    const QJsonObject config = m_sim.adminGet(u"config"_s);
    // The offset is turned into milliseconds: -4 minutes becomes -240000. The base is this
    // machine's clock, whatever the simulated one says.
    const qint64 stamp = QDateTime::currentMSecsSinceEpoch() + qint64(stampMinutes) * 60'000;
    // The plain text is the uid, the marker, the stamp, a bar and the code, in that order. The uid
    // has to be 10002, the user who sends the request below.
    const QString cipher = InviteCipher(config.value(u"cipher_key"_s).toString().toUtf8())
                               .encrypt(u"10002"_s + config.value(u"invite_marker"_s).toString()
                                        + QString::number(stamp) + u"|"_s + encrypted);
    QTEST(SimProcess::code(
              as(10002, u"checkinvitecode"_s, {{u"invite_code"_s, typed}, {u"ciphertext"_s, cipher}}, false)),
          "code");
}

// The bodies to be served in place of the usual ones. A null value stands for an answer without
// any body.
void TstSimAccounts::edgeAnswers_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QJsonValue>("given");
    const QJsonObject good{{u"id"_s, 1002},       {u"type"_s, 1},     {u"name"_s, u"130金币"_s},
                           {u"desc"_s, u""_s},    {u"price"_s, 1200}, {u"origin_price"_s, 1300},
                           {u"mark"_s, u"热卖"_s}};
    // Differs from the complete item by the missing key, not by an empty value.
    QJsonObject noMark = good;
    noMark.remove(u"mark"_s);
    // Odd tiers get type 1 and even ones 101, with values from 10 to 60; tier 2 is type 101 with
    // value 20. Six is one more than the five tiers the endpoint gives in invitationLadder(), and
    // the row with three has fewer.
    QJsonArray sixTiers;
    for (int i = 1; i <= 6; ++i)
        sixTiers.append(tier(i, i % 2 ? 1 : 101, 10 * i));
    // Both settings are text that itself contains JSON, not nested objects, so the quoting has to
    // stay.
    QTest::newRow("show_shop 0") << u"userconfig"_s
                                 << QJsonValue(
                                        QJsonObject{{u"user_config"_s, uR"({"show_shop":"0","show_checkin":"1"})"_s},
                                                    {u"stream_config"_s, uR"({"net_type":1})"_s}});
    QTest::newRow("user_config empty") << u"userconfig"_s
                                       << QJsonValue(
                                              QJsonObject{{u"user_config"_s, u""_s}, {u"stream_config"_s, u""_s}});
    // The value is the four-letter text null, which a client gets as a string and not as a JSON
    // null.
    QTest::newRow("stream_config null") << u"userconfig"_s
                                        << QJsonValue(QJsonObject{{u"user_config"_s, uR"({"show_shop":"1"})"_s},
                                                                  {u"stream_config"_s, u"null"_s}});
    QTest::newRow("userconfig without body") << "userconfig" << QJsonValue(QJsonValue::Null);
    QTest::newRow("no banner") << u"bannerlist"_s << QJsonValue(QJsonObject{{u"list"_s, QJsonArray{}}});
    QTest::newRow("one banner")
        << u"bannerlist"_s
        << QJsonValue(QJsonObject{{u"list"_s, QJsonArray{QJsonObject{{u"url"_s, u"http://127.0.0.1:1/b.png"_s}}}}});
    QTest::newRow("empty sku_list") << u"mall"_s
                                    << QJsonValue(QJsonObject{{u"sku_list"_s, QJsonArray{}}, {u"tips"_s, u""_s}});
    QTest::newRow("item without mark") << u"mall"_s
                                       << QJsonValue(QJsonObject{{u"sku_list"_s, QJsonArray{good, noMark}},
                                                                 {u"tips"_s, u""_s}});
    QTest::newRow("three invite tiers")
        << u"getinvitecode"_s
        << QJsonValue(QJsonObject{{u"invite_code"_s, u"LXZ888"_s},
                                  {u"invitee_count"_s, 1},
                                  {u"prize_list"_s, QJsonArray{tier(1, 1, 20), tier(3, 101, 120), tier(5, 101, 300)}}});
    QTest::newRow("six invite tiers") << u"getinvitecode"_s
                                      << QJsonValue(
                                             QJsonObject{{u"invite_code"_s, u"LXZ888"_s}, {u"prize_list"_s, sixTiers}});
}

// Each edge answer once, then the endpoint answers as usual again.
void TstSimAccounts::edgeAnswers()
{
    QFETCH(QString, endpoint);
    QFETCH(QJsonValue, given);
    // The fault is tied to one path and one use. The first request below also logs the user in, so
    // it works only for endpoints the login does not spend it on.
    QVERIFY(
        m_sim.admin(u"fault"_s, {{u"path"_s, endpoint}, {u"kind"_s, u"body"_s}, {u"body"_s, given}, {u"count"_s, 1}})
            .value(u"ok"_s)
            .toBool());
    const QJsonObject edge = as(10001, endpoint);
    QCOMPARE(SimProcess::code(edge), 0);
    QCOMPARE(edge.contains(u"body"_s), !given.isNull());
    // A missing key reads as Undefined, which is not equal to a JSON null. A null row therefore
    // expects Undefined: the body must be absent, not present and null.
    QCOMPARE(edge.value(u"body"_s), given.isNull() ? QJsonValue(QJsonValue::Undefined) : given);
    const QJsonObject usual = as(10001, endpoint);
    QCOMPARE(SimProcess::code(usual), 0);
    // The single fault is used up, so the second answer must differ from the one given.
    QVERIFY(usual.value(u"body"_s) != given);
}

// A null in the change takes the field out of the record, while any other value replaces it. An
// empty text is such a value: the WeChat rows show the field present and empty in one case and
// gone in the other.
void TstSimAccounts::userRecordSwitches_data()
{
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("shown"); // undefined: left out of the record
    QTest::newRow("name absent") << QJsonObject{{u"name"_s, QJsonValue::Null}} << u"name"_s
                                 << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("phone absent") << QJsonObject{{u"phone"_s, QJsonValue::Null}} << u"phone"_s
                                  << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("name back") << QJsonObject{{u"name"_s, u"新名字"_s}} << u"name"_s << QJsonValue(u"新名字"_s);
    QTest::newRow("WeChat unbound") << QJsonObject{{u"wx_openid"_s, u""_s}} << u"wx_openid"_s << QJsonValue(u""_s);
    QTest::newRow("WeChat absent") << QJsonObject{{u"wx_openid"_s, QJsonValue::Null}} << u"wx_openid"_s
                                   << QJsonValue(QJsonValue::Undefined);
    // The negative value must arrive as -1 and not be raised to 0.
    QTest::newRow("duration -1") << QJsonObject{{u"duration"_s, -1}} << u"duration"_s << QJsonValue(-1);
    QTest::newRow("not verified") << QJsonObject{{u"is_real_name"_s, 0}} << u"is_real_name"_s << QJsonValue(0);
}

void TstSimAccounts::userRecordSwitches()
{
    QFETCH(QJsonObject, change);
    QFETCH(QString, field);
    QFETCH(QJsonValue, shown);
    // Logged in first: a WeChat scan would bind WeChat again.
    QCOMPARE(SimProcess::code(as(10001, u"getuserinfo"_s)), 0);
    // The rows name just the field they change; the user is added here for all of them.
    change.insert(u"uid"_s, 10001);
    QVERIFY(m_sim.admin(u"users"_s, change).value(u"ok"_s).toBool());
    const QJsonObject record = body(as(10001, u"getuserinfo"_s));
    // A field left out of the record reads as Undefined, so one comparison serves both the changed
    // and the absent rows.
    QCOMPARE(record.value(field), shown);
    QCOMPARE(record.value(u"uid"_s).toInt(), 10001);
}

// Two kinds of code: KORVI-DAILY-10 works once for each user, so 10002 can still use it after
// 10001 did. KORVI-WELCOME-2024 works once for everyone, so the first user spends it for the
// second.
void TstSimAccounts::exchangeCodesPerUserAndGlobal()
{
    QCOMPARE(SimProcess::code(as(10001, u"cdkey"_s, {{u"cdkey"_s, u"KORVI-DAILY-10"_s}})), 0);
    // The lower-case spelling gets the same answer as a spent code, so changing the case does not
    // give a second use.
    QCOMPARE(SimProcess::code(as(10001, u"cdkey"_s, {{u"cdkey"_s, u"korvi-daily-10"_s}})), 3584420);
    QCOMPARE(SimProcess::code(as(10002, u"cdkey"_s, {{u"cdkey"_s, u"KORVI-DAILY-10"_s}})), 0);
    QCOMPARE(body(as(10002, u"getuserinfo"_s)).value(u"coin"_s).toInt(), 13);
    QCOMPARE(SimProcess::code(as(10001, u"cdkey"_s, {{u"cdkey"_s, u"KORVI-WELCOME-2024"_s}})), 0);
    QCOMPARE(SimProcess::code(as(10002, u"cdkey"_s, {{u"cdkey"_s, u"KORVI-WELCOME-2024"_s}})), 3584420);
}

// Creates an order, lets 11 simulated minutes pass without payment and checks that the order has
// failed and can no longer be paid.
void TstSimAccounts::orderFailsAfterThePaymentWindow()
{
    const QString id = body(as(10001, u"nativeprepay"_s, {{u"sale_id"_s, 1002}})).value(u"order_id"_s).toString();
    QVERIFY(!id.isEmpty());
    m_sim.admin(u"advance"_s, {{u"minutes"_s, 11}});
    const QJsonObject
        order = body(as(10001, u"orderhistory"_s, page(0))).value(u"order_list"_s).toArray().first().toObject();
    // The list is requested in descending order, so the new order stands before the seeded or
    // older ones.
    QCOMPARE(order.value(u"id"_s).toString(), id);
    QCOMPARE(order.value(u"state"_s).toInt(), 3);
    // A late payment must be refused, and the balance read below must not include the coins of the
    // order.
    QVERIFY(!m_sim.admin(u"pay"_s, {{u"order_id"_s, id}}).value(u"ok"_s).toBool());
    QCOMPARE(body(as(10001, u"getuserinfo"_s)).value(u"coin"_s).toInt(), 120);
}

// Makes a main() with a QCoreApplication, so the test needs no display. The moc file has to be
// included after it because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TstSimAccounts)
#include "tst_sim_accounts.moc"
