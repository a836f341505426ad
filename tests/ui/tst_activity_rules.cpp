/*
 * Feeds hand-built service answers to the activity rules and compares the texts, flags and
 * pictures they produce, with no window or service involved. Most checks come in pairs: a function
 * ending in _data lists named rows, and its namesake runs once per row and fetches the columns by
 * name. The answers come from the week, day and tiers builders of activity_world, and some rows
 * then alter a field to reach an edge case. Sign-in lists, prize texts, the invitation ladder and
 * the payload text are covered in that order, and no test depends on another.
 */
#include "test_registry.h"

#include "activity_world.h"

#include "core/activity/invite_ladder.h"
#include "core/activity/invite_payload.h"
#include "core/activity/sign_in_list.h"
#include "core/activity/sign_in_prize.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace activity_world;

// The plain rules of the activities: what the check-in says and stamps for
// the count of days, the result dialog's texts, the invitation ladder's
// reach and pictures, and the invitation payload.
class ActivityRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The column "current" is a zero-based index, so 2 means day 3. While today is open the
    // description names today's prize; once it is claimed, it names the next day's.
    void signInDescriptionAndStamps_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("signedToday");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<bool>>("stamped");
        QTest::addColumn<QString>("button");
        const QString open = u"images/active/signbtn.png"_s;
        const QString done = u"images/active/signed_btn.png"_s;
        // Entry 2 is day 3: 30 coins; entry 3 is day 4: 104 minutes.
        QTest::newRow("2 of 3, today open") << week(2, 3, 2) << u",今日签到领30金币"_s << false << 2
                                            << QList<bool>{true, true, false, false, false, false, false} << open;
        // Day 3 is claimed, so the text moves on to entry 3 with its 104 minutes, while the
        // current card stays at index 2. Stamps cover entries 0 and 1 only.
        QTest::newRow("3 of 3, today done: today's card keeps no stamp")
            << week(3, 3, 3) << u",明日签到领104分钟体验时长"_s << true << 2
            << QList<bool>{true, true, false, false, false, false, false} << done;
        // After the last entry the next prize wraps round to entry 0 with its 10 coins, though the
        // current card remains index 6.
        QTest::newRow("7 of 7 names day 1 again") << week(7, 7, 7) << u",明日签到领10金币"_s << true << 6
                                                  << QList<bool>{true, true, true, true, true, true, false} << done;
        QTest::newRow("0 of 1, nothing dated")
            << week(0, 1, 0) << u",今日签到领10金币"_s << false << 0 << QList<bool>(7, false) << open;
        QJsonObject asTexts = week(2, 3, 2);
        // insert replaces the numbers with texts of the same value, so this row must give the same
        // results as "2 of 3, today open".
        asTexts.insert(u"checkin_count"_s, u"2"_s);
        asTexts.insert(u"actvity_day_count"_s, u"3"_s);
        QTest::newRow("counts sent as texts") << asTexts << u",今日签到领30金币"_s << false << 2
                                              << QList<bool>{true, true, false, false, false, false, false} << open;
    }
    void signInDescriptionAndStamps()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, description);
        QFETCH(bool, signedToday);
        QFETCH(int, current);
        QFETCH(QList<bool>, stamped);
        QFETCH(QString, button);
        const SignInList list = SignInList::fromAnswer(answer);
        QCOMPARE(list.days().size(), 7);
        QCOMPARE(list.description(), description);
        QCOMPARE(list.isSignEd(), signedToday);
        QCOMPARE(list.buttonPicture(), button);
        QList<bool> stamps;
        for (int i = 0; i < 7; ++i) {
            stamps << list.isStamped(i);
            // Comparing each index, not just the expected one, proves that exactly one card is
            // current.
            QCOMPARE(list.isCurrent(i), i == current);
        }
        QCOMPARE(stamps, stamped);
        // The ids in the built week run from 901, so index 2 must give 903. In the "3 of 3" row
        // that is still today's entry, although the description already names tomorrow's.
        QCOMPARE(list.todayEntry().value(u"prize_id"_s).toInt(), 901 + current);
    }

    // Answers that do not fit together give the empty page: no days, count
    // and day "0", no description.
    void signInAnswersTakenWholeOrNotAtAll_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("failed call") << QJsonObject{};
        QTest::newRow("empty list") << QJsonObject{
            {u"checkin_list"_s, QJsonArray{}}, {u"checkin_count"_s, 0}, {u"actvity_day_count"_s, 1}};
        // Seven entries have indexes 0 to 6. Day 8 would need index 7 and day 0, in the next row,
        // index -1.
        QTest::newRow("day past the list") << week(7, 8, 7);
        QTest::newRow("day 0") << week(0, 0, 0);
        // Day 7 fits the list here; it is the count of 8 that does not.
        QTest::newRow("count past the list, not today") << week(8, 7, 7);
        QJsonObject noPrize = week(2, 3, 2);
        QJsonArray list = noPrize.value(u"checkin_list"_s).toArray();
        // QJsonArray and QJsonObject hand out copies, so the changed entry has to be put back into
        // the list and the list back into the answer. Entry 2 is chosen because with 2 of 3 it is
        // the day the description speaks of.
        QJsonObject third = list.at(2).toObject();
        third.insert(u"sale_info"_s, QJsonArray{});
        list.replace(2, third);
        noPrize.insert(u"checkin_list"_s, list);
        QTest::newRow("described day without prize") << noPrize;
    }
    void signInAnswersTakenWholeOrNotAtAll()
    {
        QFETCH(QJsonObject, answer);
        const SignInList list = SignInList::fromAnswer(answer);
        QVERIFY(list.days().isEmpty());
        // The empty page still carries "0" as text for count and day, so it has something to show.
        QCOMPARE(list.count(), u"0"_s);
        QCOMPARE(list.activityDay(), u"0"_s);
        QCOMPARE(list.description(), QString());
    }

    void dayCardTexts_data()
    {
        QTest::addColumn<int>("saleType");
        QTest::addColumn<QString>("prize");
        QTest::addColumn<QString>("label");
        QTest::newRow("minutes") << 101 << u"+60 分钟"_s << u"体验时长"_s;
        // The coin text ends in a space and has no unit, as the label next to it names the coins.
        // Minutes carry their unit in the text itself.
        QTest::newRow("coins") << 1 << u"+60 "_s << u"金币"_s;
        QTest::newRow("any other type is coins") << 7 << u"+60 "_s << u"金币"_s;
    }
    void dayCardTexts()
    {
        QFETCH(int, saleType);
        QFETCH(QString, prize);
        QFETCH(QString, label);
        // A list of one entry with day 1 and count 0 is a fitting answer. The entry calls itself
        // day 5, which shows that dayText comes from the entry and not from its position.
        const QJsonObject answer{{u"checkin_list"_s, QJsonArray{day(5, saleType, 60, false)}},
                                 {u"checkin_count"_s, 0},
                                 {u"actvity_day_count"_s, 1}};
        // value(0) gives a default entry if the list was refused, so the comparisons below fail
        // cleanly instead of reading out of range.
        const SignInDay first = SignInList::fromAnswer(answer).days().value(0);
        QCOMPARE(first.prizeText(), prize);
        QCOMPARE(first.prizeLabel(), label);
        QCOMPARE(first.dayText(), u"第5天"_s);
    }

    void prizeDialogTexts_data()
    {
        // Type and period are JSON values, so that rows can give them as numbers or as texts; both
        // forms must lead to the same wording.
        QTest::addColumn<QJsonValue>("type");
        QTest::addColumn<QJsonValue>("period");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("note");
        // 72 hours is the last value still told in hours. One more turns into days: 73 / 24 is a
        // little over 3 and is rounded up to 4.
        QTest::newRow("72 hours in hours")
            << QJsonValue(101) << QJsonValue(72) << u"成功领取30分钟体验时长!"_s << u"仅限72小时内有效,立即前往体验"_s;
        QTest::newRow("73 hours in days, rounded up")
            << QJsonValue(u"101"_s) << QJsonValue(u"73"_s) << u"成功领取30分钟体验时长!"_s
            << u"仅限4天内有效,立即前往体验"_s;
        QTest::newRow("48 hours") << QJsonValue(101) << QJsonValue(48) << u"成功领取30分钟体验时长!"_s
                                  << u"仅限48小时内有效,立即前往体验"_s;
        // A coin prize has a period of 24 here, yet the note does not mention it.
        QTest::newRow("coins") << QJsonValue(1) << QJsonValue(24) << u"成功领取30金币体验时长!"_s << u"立即前往体验"_s;
        QTest::newRow("minutes without a period")
            << QJsonValue(101) << QJsonValue() << u"成功领取30分钟体验时长!"_s << u"立即前往体验"_s;
    }
    void prizeDialogTexts()
    {
        QFETCH(QJsonValue, type);
        QFETCH(QJsonValue, period);
        QFETCH(QString, title);
        QFETCH(QString, note);
        QJsonObject sale{{u"sale_type"_s, type}, {u"sale_value"_s, 30}};
        // A null period stands for a missing field, so it is left out instead of being sent as
        // null.
        if (!period.isNull())
            sale.insert(u"sale_period"_s, period);
        const std::optional<SignInPrize> prize = SignInPrize::fromAnswer({{u"sale_info"_s, QJsonArray{sale}}});
        // Has to come before the two comparisons, which dereference the optional.
        QVERIFY(prize);
        QCOMPARE(prize->title(), title);
        QCOMPARE(prize->note(), note);
    }

    void noPrizeNoDialog()
    {
        QVERIFY(!SignInPrize::fromAnswer({}));
        QVERIFY(!SignInPrize::fromAnswer({{u"sale_info"_s, QJsonArray{}}}));
        const std::optional<SignInPrize> prize = SignInPrize::fromAnswer(
            {{u"sale_info"_s,
              QJsonArray{QJsonObject{{u"sale_type"_s, 101}, {u"sale_value"_s, 60}, {u"sale_period"_s, 168}}}}});
        QVERIFY(prize);
        // The log line keeps the period in hours as received, 168, where the dialog's note would
        // speak of days.
        QCOMPARE(prize->logLine(), u"checkinprize fn saleType= 101 saleValue= 60 salePeriod= 168"_s);
    }

    // Reach, bars and ticks of the four tiers for 1, 3, 5 and 10 people.
    void ladderReach_data()
    {
        // A tier is reached when the invitees are at least its number. Its right side is reached
        // when the next tier is, and the last tier, having no next, uses its own state. With 3
        // people tiers 1 and 3 are reached, but only the first has a reached neighbour to its
        // right.
        QTest::addColumn<int>("invitees");
        QTest::addColumn<QList<bool>>("reached");
        QTest::addColumn<QList<bool>>("rightReached");
        QTest::newRow("nobody") << 0 << QList<bool>(4, false) << QList<bool>(4, false);
        QTest::newRow("three: first two reached, only the first joins on")
            << 3 << QList<bool>{true, true, false, false} << QList<bool>{true, false, false, false};
        QTest::newRow("ten: all") << 10 << QList<bool>(4, true) << QList<bool>(4, true);
        QTest::newRow("nine: the last is its own next")
            << 9 << QList<bool>{true, true, true, false} << QList<bool>{true, true, false, false};
    }
    void ladderReach()
    {
        QFETCH(int, invitees);
        QFETCH(QList<bool>, reached);
        QFETCH(QList<bool>, rightReached);
        const InviteLadder::Result ladder = InviteLadder::getInviteList(
            tiers({u"1"_s, u"3"_s, u"5"_s, u"10"_s}, {1, 101, 101, 101}), invitees);
        // Shows the ladder's own error text on failure, ahead of a bare mismatch of empty lists.
        QVERIFY2(ladder.error.isEmpty(), qPrintable(ladder.error));
        QList<bool> gotReached;
        QList<bool> gotRight;
        for (const InviteTier& t : ladder.tiers) {
            gotReached << t.reached;
            gotRight << t.rightReached;
        }
        QCOMPARE(gotReached, reached);
        QCOMPARE(gotRight, rightReached);
    }

    void ladderPicturesAndEnds_data()
    {
        QTest::addColumn<QJsonArray>("prizeList");
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<QList<bool>>("roundRight");
        const QString coin = u"images/shop/coin_p_0.png"_s;
        const QString t0 = u"images/shop/time_0.png"_s;
        const QString t1 = u"images/shop/time_1.png"_s;
        const QString t2 = u"images/shop/time_2.png"_s;
        const QStringList four{u"1"_s, u"3"_s, u"5"_s, u"10"_s};
        // Time pictures are numbered by a count of the time tiers alone, so the coin tier in front
        // does not use up a number.
        QTest::newRow("coin, time, time, time") << tiers(four, {1, 101, 101, 101}) << QStringList{coin, t0, t1, t2}
                                                << QList<bool>{false, false, false, true};
        // Type 2 gets a time picture as well: on the ladder 1 means coins and the other types
        // tried here mean time. The day cards do the reverse, where an unknown type counts as
        // coins.
        QTest::newRow("time tiers counted past coins")
            << tiers(four, {101, 1, 101, 2}) << QStringList{t0, coin, t1, t2} << QList<bool>{false, false, false, true};
        // There are three time pictures, so the count 0, 1, 2, 3 gives pictures 0, 1, 2 and then 0
        // again.
        QTest::newRow("four time tiers: the fourth starts over")
            << tiers(four, {101, 101, 101, 101}) << QStringList{t0, t1, t2, t0}
            << QList<bool>{false, false, false, true};
        QTest::newRow("no sale type is time") << tiers(four, {-1, 1, 1, 1}) << QStringList{t0, coin, coin, coin}
                                              << QList<bool>{false, false, false, true};
        // The rounded right end belongs to the last tier of the full list. With six tiers that one
        // is not among the four shown, so none of them gets it.
        QTest::newRow("six tiers: the first four, no round end")
            << tiers({u"1"_s, u"3"_s, u"5"_s, u"10"_s, u"20"_s, u"50"_s}, {1, 101, 101, 101, 1, 1})
            << QStringList{coin, t0, t1, t2} << QList<bool>(4, false);
    }
    void ladderPicturesAndEnds()
    {
        QFETCH(QJsonArray, prizeList);
        QFETCH(QStringList, pictures);
        QFETCH(QList<bool>, roundRight);
        const InviteLadder::Result ladder = InviteLadder::getInviteList(prizeList, 0);
        QStringList got;
        QList<bool> ends;
        for (const InviteTier& t : ladder.tiers) {
            got << t.picture;
            ends << t.roundRight;
        }
        // This also fixes the number of tiers at four, which keeps the indexed reads further down
        // in range.
        QCOMPARE(got, pictures);
        QCOMPARE(ends, roundRight);
        QVERIFY(ladder.tiers.first().roundLeft);
        QVERIFY(!ladder.tiers.at(1).roundLeft);
        // Each row has "5" as its third condition, so these texts hold for all of them.
        QCOMPARE(ladder.tiers.at(2).desc, u"邀5人"_s);
        QCOMPARE(ladder.tiers.at(2).name, u"奖励5"_s);
    }

    void ladderRefused_data()
    {
        QTest::addColumn<QJsonArray>("prizeList");
        QTest::newRow("three tiers") << tiers({u"1"_s, u"3"_s, u"5"_s}, {1, 101, 101});
        QTest::newRow("none") << QJsonArray{};
        // A single condition that is not written in digits makes the whole ladder fail, not just
        // its own tier.
        QTest::newRow("a condition without number") << tiers({u"1"_s, u"三"_s, u"5"_s, u"10"_s}, {1, 101, 101, 101});
    }
    void ladderRefused()
    {
        QFETCH(QJsonArray, prizeList);
        // Ten people would reach each tier in the rows, so an empty result comes from the list and
        // not from too few invitees.
        const InviteLadder::Result ladder = InviteLadder::getInviteList(prizeList, 10);
        QVERIFY(ladder.tiers.isEmpty());
        QVERIFY(!ladder.error.isEmpty());
    }

    void invitePlaintext()
    {
        // The marker brings the bars on both of its sides, so only the one between time and code
        // is added. The time is in milliseconds and does not fit into 32 bits.
        QCOMPARE(InvitePayload::plaintext(10002, u"|ab12C9|"_s, 1717000000123, u"LXZ888"_s),
                 u"10002|ab12C9|1717000000123|LXZ888"_s);
    }
};

HALVANE_TEST(ActivityRulesTest);
#include "tst_activity_rules.moc"
