/*
 * Pins the rules that compare two successive user records and the colour chosen for a network
 * delay. Each rule has a table of JSON texts that record turns into objects, and a slot that runs
 * the rule on them. The two-record rules share a pattern: the uid must match, and a change in
 * coins, minutes or res_state decides the answer. They also write defaults for missing keys into
 * the objects they are given, so the slots pass named, modifiable copies. Most rows sit on either
 * side of a limit, so moving one by a single unit makes a row fail.
 */
#include "core/flow/delay_style.h"
#include "core/flow/flow_rules.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Text that is not a JSON object gives an empty object, which the rules would read as a record
// with every key missing.
QJsonObject record(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class FlowRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Covers -1 to 6, of which 0 and 3 count as free. State 3 is the one to remember: after an
    // error the user is free again, while -1, not loaded yet, is not.
    void freeStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("free");
        QTest::newRow("not loaded") << -1 << false;
        QTest::newRow("free") << 0 << true;
        QTest::newRow("applying") << 1 << false;
        QTest::newRow("inuse") << 2 << false;
        QTest::newRow("error") << 3 << true;
        QTest::newRow("queue") << 4 << false;
        QTest::newRow("unused 5") << 5 << false;
        QTest::newRow("applySuccess") << 6 << false;
    }
    void freeStates()
    {
        QFETCH(int, state);
        QFETCH(bool, free);
        QCOMPARE(isFree(state), free);
    }

    // A use-out is a fall to 0 from a small remainder: up to 4 coins or up to 3 minutes. The pairs
    // 4 and 5 coins, and 3 and 4 minutes, mark the two limits.
    void useOut_data()
    {
        QTest::addColumn<QByteArray>("previous");
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<bool>("usedOut");
        QTest::newRow("coins 4 to 0") << QByteArray(R"({"uid":7,"coin":4,"duration":0})")
                                      << QByteArray(R"({"uid":7,"coin":0,"duration":0})") << true;
        // Minutes stay at 9 on both sides, so coins running out is enough by itself.
        QTest::newRow("coins 1 to 0") << QByteArray(R"({"uid":7,"coin":1,"duration":9})")
                                      << QByteArray(R"({"uid":7,"coin":0,"duration":9})") << true;
        QTest::newRow("coins 5 to 0 is a spend, not a use-out")
            << QByteArray(R"({"uid":7,"coin":5,"duration":0})") << QByteArray(R"({"uid":7,"coin":0,"duration":0})")
            << false;
        QTest::newRow("minutes 3 to 0") << QByteArray(R"({"uid":7,"coin":0,"duration":3})")
                                        << QByteArray(R"({"uid":7,"coin":0,"duration":0})") << true;
        QTest::newRow("minutes 4 to 0") << QByteArray(R"({"uid":7,"coin":0,"duration":4})")
                                        << QByteArray(R"({"uid":7,"coin":0,"duration":0})") << false;
        // Same numbers as the "minutes 3 to 0" row, so the differing uid is what turns the answer
        // to false.
        QTest::newRow("minutes 3 to 0, other user") << QByteArray(R"({"uid":7,"coin":0,"duration":3})")
                                                    << QByteArray(R"({"uid":8,"coin":0,"duration":0})") << false;
        // Coins go from 4 to 0, which would count, but the missing duration is read as -1 and that
        // blocks the answer.
        QTest::newRow("current lacks duration")
            << QByteArray(R"({"uid":7,"coin":4,"duration":2})") << QByteArray(R"({"uid":7,"coin":0})") << false;
        // A duration of -1 blocks it in the earlier record as well, although the coins again drop
        // from 4 to 0.
        QTest::newRow("previous duration -1") << QByteArray(R"({"uid":7,"coin":4,"duration":-1})")
                                              << QByteArray(R"({"uid":7,"coin":0,"duration":0})") << false;
        // Numbers may arrive as JSON strings and have to be converted before they are compared.
        QTest::newRow("numbers sent as text") << QByteArray(R"({"uid":"7","coin":"2","duration":"0"})")
                                              << QByteArray(R"({"uid":"7","coin":"0","duration":"0"})") << true;
    }
    void useOut()
    {
        QFETCH(QByteArray, previous);
        QFETCH(QByteArray, current);
        QFETCH(bool, usedOut);
        // Named variables, not temporaries, because the rule may add missing keys to its
        // arguments.
        QJsonObject before = record(previous);
        QJsonObject now = record(current);
        QCOMPARE(isUseOut(before, now), usedOut);
    }

    // A start is a move into state 2 or 6 from a state outside that pair. Going from 6 to 2 is
    // therefore no second start, and 4 to 4 never enters the pair.
    void startFM_data()
    {
        QTest::addColumn<QByteArray>("previous");
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<bool>("starts");
        QTest::newRow("queue to applySuccess")
            << QByteArray(R"({"uid":1,"res_state":4})") << QByteArray(R"({"uid":1,"res_state":6})") << true;
        QTest::newRow("applying to inuse")
            << QByteArray(R"({"uid":1,"res_state":1})") << QByteArray(R"({"uid":1,"res_state":2})") << true;
        QTest::newRow("error to applySuccess")
            << QByteArray(R"({"uid":1,"res_state":3})") << QByteArray(R"({"uid":1,"res_state":6})") << true;
        // With no res_state the earlier record reads as 0, so reaching 2 counts as a start.
        QTest::newRow("missing state reads as free")
            << QByteArray(R"({"uid":1})") << QByteArray(R"({"uid":1,"res_state":2})") << true;
        QTest::newRow("applySuccess to inuse")
            << QByteArray(R"({"uid":1,"res_state":6})") << QByteArray(R"({"uid":1,"res_state":2})") << false;
        QTest::newRow("inuse to inuse") << QByteArray(R"({"uid":1,"res_state":2})")
                                        << QByteArray(R"({"uid":1,"res_state":2})") << false;
        QTest::newRow("queue to queue") << QByteArray(R"({"uid":1,"res_state":4})")
                                        << QByteArray(R"({"uid":1,"res_state":4})") << false;
        QTest::newRow("other user") << QByteArray(R"({"uid":1,"res_state":4})")
                                    << QByteArray(R"({"uid":2,"res_state":6})") << false;
    }
    void startFM()
    {
        QFETCH(QByteArray, previous);
        QFETCH(QByteArray, current);
        QFETCH(bool, starts);
        QJsonObject before = record(previous);
        QJsonObject now = record(current);
        QCOMPARE(isStartFM(before, now), starts);
    }

    // A rise in either coins or minutes is a charge, even if the other falls in the same step.
    void charge_data()
    {
        QTest::addColumn<QByteArray>("previous");
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<bool>("charged");
        QTest::newRow("unchanged") << QByteArray(R"({"uid":1,"coin":5,"duration":5})")
                                   << QByteArray(R"({"uid":1,"coin":5,"duration":5})") << false;
        // Coins rise from 5 to 9 while minutes fall from 5 to 2; the rise decides.
        QTest::newRow("coins up, minutes down") << QByteArray(R"({"uid":1,"coin":5,"duration":5})")
                                                << QByteArray(R"({"uid":1,"coin":9,"duration":2})") << true;
        QTest::newRow("minutes up") << QByteArray(R"({"uid":1,"coin":5,"duration":5})")
                                    << QByteArray(R"({"uid":1,"coin":5,"duration":60})") << true;
        QTest::newRow("both down") << QByteArray(R"({"uid":1,"coin":5,"duration":5})")
                                   << QByteArray(R"({"uid":1,"coin":4,"duration":4})") << false;
        // An explicit -1 on either side rules out a charge, however much the coins rise. Here they
        // go from 0 to 900 and the answer is still false.
        QTest::newRow("explicit -1 before") << QByteArray(R"({"uid":1,"coin":0,"duration":-1})")
                                            << QByteArray(R"({"uid":1,"coin":900,"duration":5})") << false;
        QTest::newRow("explicit -1 now") << QByteArray(R"({"uid":1,"coin":0,"duration":5})")
                                         << QByteArray(R"({"uid":1,"coin":900,"duration":-1})") << false;
        // A missing duration reads as 0 for this rule, not as the -1 that isUseOut uses, so the
        // coins from 0 to 100 are free to count.
        QTest::newRow("missing duration reads 0")
            << QByteArray(R"({"uid":1,"coin":0})") << QByteArray(R"({"uid":1,"coin":100})") << true;
        QTest::newRow("other user") << QByteArray(R"({"uid":1,"coin":0,"duration":0})")
                                    << QByteArray(R"({"uid":2,"coin":100,"duration":0})") << false;
    }
    void charge()
    {
        QFETCH(QByteArray, previous);
        QFETCH(QByteArray, current);
        QFETCH(bool, charged);
        QJsonObject before = record(previous);
        QJsonObject now = record(current);
        QCOMPARE(isCharge(before, now), charged);
    }

    // The warning needs something left and neither amount above 10. So 10 and 10 warns, 0 and 0
    // does not, and a single 11 is enough to silence it even when the other amount is low.
    void warnTips_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("warn");
        QTest::newRow("nothing left") << QByteArray(R"({"coin":0,"duration":0})") << false;
        QTest::newRow("missing keys read 0") << QByteArray("{}") << false;
        QTest::newRow("minutes only") << QByteArray(R"({"coin":0,"duration":5})") << true;
        QTest::newRow("both at the limit") << QByteArray(R"({"coin":10,"duration":10})") << true;
        QTest::newRow("coins above") << QByteArray(R"({"coin":11,"duration":0})") << false;
        QTest::newRow("minutes above") << QByteArray(R"({"coin":3,"duration":11})") << false;
    }
    void warnTips()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, warn);
        QJsonObject u = record(user);
        QCOMPARE(isWarnTips(u), warn);
    }

    // The caller's copy holds each missing key with the reader's default.
    void defaultsAreWrittenBack()
    {
        // The current record has no duration, so isUseOut has to fill it in. Its default is -1,
        // and the stored value shows the same number that made the answer false.
        QJsonObject before = record(R"({"uid":7,"coin":4,"duration":2})");
        QJsonObject now = record(R"({"uid":7,"coin":0})");
        QVERIFY(!isUseOut(before, now));
        QCOMPARE(now.value(QStringLiteral("duration")).toInteger(), -1);

        // Starts from an empty object to show the complete set of keys isCharge fills in.
        QJsonObject chargeBefore;
        QJsonObject chargeNow = record(R"({"uid":1})");
        // The answer is ignored here, as what matters is what the call leaves in its arguments.
        isCharge(chargeBefore, chargeNow);
        QCOMPARE(chargeBefore, record(R"({"uid":0,"coin":0,"duration":0})"));
        // Keys that were present keep their values: uid stays 1 and only coin and duration are
        // added.
        QCOMPARE(chargeNow, record(R"({"uid":1,"coin":0,"duration":0})"));

        QJsonObject startBefore;
        QJsonObject startNow = record(R"({"uid":1,"res_state":6})");
        isStartFM(startBefore, startNow);
        // isStartFM adds uid and res_state and nothing else; coin and duration do not appear.
        QCOMPARE(startBefore, record(R"({"uid":0,"res_state":0})"));

        QJsonObject user;
        isWarnTips(user);
        QCOMPARE(user, record(R"({"coin":0,"duration":0})"));
    }

    // The values 99999 and 99998 are markers rather than delays and get grey. Below them, up to 30
    // is green, 31 to 60 orange, and anything from 61 red. A row at 99997 makes sure that the
    // markers do not swallow the largest real values.
    void networkStyle_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<uint>("colour");
        QTest::newRow("unmeasured") << 99999 << 0xFF969696u;
        QTest::newRow("pending") << 99998 << 0xFF969696u;
        // A negative delay is treated like a very short one, not as unmeasured.
        QTest::newRow("negative") << -5 << 0xFF38D0AFu;
        QTest::newRow("0") << 0 << 0xFF38D0AFu;
        QTest::newRow("30") << 30 << 0xFF38D0AFu;
        QTest::newRow("31") << 31 << 0xFFFF8800u;
        QTest::newRow("60") << 60 << 0xFFFF8800u;
        QTest::newRow("61") << 61 << 0xFFFF0000u;
        QTest::newRow("99997") << 99997 << 0xFFFF0000u;
    }
    void networkStyle()
    {
        QFETCH(int, delay);
        QFETCH(uint, colour);
        // rgba() packs the colour as 0xAARRGGBB, so the leading FF in the table also demands full
        // opacity.
        QCOMPARE(getNetworkStyle(delay).rgba(), colour);
    }
};

HALVANE_TEST(FlowRulesTest);
#include "tst_flow_rules.moc"
