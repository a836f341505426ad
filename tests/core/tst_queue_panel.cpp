/*
 * Checks how a user record turns into what the queue panel shows, and when a change of record
 * starts a launch by itself. The QueuePanelRules functions look at one record at a time and give
 * tiles, title, background and buttons. QueueLaunchJudge has memory: it compares each record with
 * the copy of the one before, so its cases feed whole sequences to one judge. The remaining cases
 * fix the exact log and button texts.
 */
#include "core/flow/launch_texts.h"
#include "core/flow/queue_launch_judge.h"
#include "core/flow/queue_panel.h"
#include "position_tile_rows.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Text that does not parse, or is not an object, gives an empty object, the same as a record with
// no fields.
QJsonObject json(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// Splitting an empty string would give a list holding one empty string. Tests that expect no tiles
// need a list with no elements, hence the special case.
QStringList split(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(' '));
}

using Button = QueuePanelRules::Button;

} // namespace

// Makes the enum known to the meta-type system, which the QList<Button> test column relies on. The
// macro has to stand at global scope, so it comes after the unnamed namespace.
Q_DECLARE_METATYPE(QueuePanelRules::Button)

class QueuePanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void positionTiles_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QStringList>("tiles");
        // The rows come from positionTileRows(), so a change to the expected tiles for a position
        // is made there.
        for (const PositionTileRow& row : positionTileRows())
            QTest::newRow(row.name) << row.position << row.tiles;
    }
    void positionTiles()
    {
        QFETCH(qint64, position);
        QFETCH(QStringList, tiles);
        QCOMPARE(QueuePanelRules::queueTiles(position), tiles);
    }

    void useTime_data()
    {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("tiles");
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The seconds are dropped and both parts
        // are padded to two digits, giving "0102".
        QTest::newRow("3725 s") << QByteArray(R"({"use_time":3725})") << QStringLiteral("0102")
                                << QStringLiteral("0 1 0 2");
        QTest::newRow("missing") << QByteArray("{}") << QStringLiteral("0000") << QStringLiteral("0 0 0 0");
        // 359940 is 99 * 3600 + 59 * 60, the largest whole-minute time that fits into four digits.
        QTest::newRow("99 h 59 min") << QByteArray(R"({"use_time":359940})") << QStringLiteral("9959")
                                     << QStringLiteral("9 9 5 9");
        // 360300 seconds are 100 hours and 5 minutes, formatted as "10005". The tiles take the
        // first four characters, so they no longer split into hours and minutes.
        QTest::newRow("100 h 5 min shows its first four digits")
            << QByteArray(R"({"use_time":360300})") << QStringLiteral("10005") << QStringLiteral("1 0 0 0");
    }
    void useTime()
    {
        QFETCH(QByteArray, copy);
        QFETCH(QString, formatted);
        QFETCH(QString, tiles);
        QCOMPARE(QueuePanelRules::getFormatTime(json(copy)), formatted);
        QCOMPARE(QueuePanelRules::useTimeTiles(json(copy)), split(tiles));
    }

    void panelPerState_data()
    {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QList<Button>>("buttons");
        // Queue position tiles appear only in state 4, together with the single cancel button.
        // States 6 and 2 share the same two buttons, whose order is part of the comparison.
        QTest::newRow("queued") << QByteArray(R"({"res_state":4,"zone_name":"华东一区","queue_no":12})") << true
                                << QStringLiteral("queenbg") << QStringLiteral("华东一区 排队中...")
                                << QStringLiteral("1 2") << QString() << QString()
                                << QList<Button>{Button::CancelQueue};
        QTest::newRow("assigned") << QByteArray(R"({"res_state":6,"zone_name":"华东一区"})") << true
                                  << QStringLiteral("queenbg") << QStringLiteral("华东一区 申请成功") << QString()
                                  << QString() << QString() << QList<Button>{Button::Logout, Button::Reconnect};
        // The four use-time tiles are divided between hours and minutes: 3725 seconds give "0 1"
        // and "0 2".
        QTest::newRow("in use") << QByteArray(R"({"res_state":2,"zone_name":"华东一区","use_time":3725})") << true
                                << QStringLiteral("leftuse") << QStringLiteral("华东一区 使用中...") << QString()
                                << QStringLiteral("0 1") << QStringLiteral("0 2")
                                << QList<Button>{Button::Logout, Button::Reconnect};
        // In these states the panel is hidden and every other part of the view is empty as well,
        // so nothing of an earlier state can show through.
        for (int state : {-1, 0, 1, 3}) {
            const QByteArray name = "state " + QByteArray::number(state);
            // The row's JSON is put together from the raw literal, the number and a closing brace,
            // for example {"res_state":3}.
            QTest::newRow(name.constData())
                << QByteArray(R"({"res_state":)" + QByteArray::number(state) + "}") << false << QString() << QString()
                << QString() << QString() << QString() << QList<Button>{};
        }
    }
    void panelPerState()
    {
        QFETCH(QByteArray, copy);
        QFETCH(bool, shown);
        QFETCH(QString, background);
        QFETCH(QString, title);
        QFETCH(QString, position);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QList<Button>, buttons);
        const QueuePanelRules::View view = QueuePanelRules::queuePanelView(json(copy));
        QCOMPARE(view.shown, shown);
        QCOMPARE(view.background, background);
        QCOMPARE(view.title, title);
        // Tile columns are written as text with spaces; split() turns an empty column into an
        // empty list, which means that no tiles are expected.
        QCOMPARE(view.positionTiles, split(position));
        QCOMPARE(view.hourTiles, split(hours));
        QCOMPARE(view.minuteTiles, split(minutes));
        QCOMPARE(view.buttons, buttons);
    }

    void buttonTexts()
    {
        QCOMPARE(QueuePanelRules::buttonText(Button::CancelQueue), QStringLiteral("取消排队"));
        QCOMPARE(QueuePanelRules::buttonText(Button::Logout), QStringLiteral("注销"));
        QCOMPARE(QueuePanelRules::buttonText(Button::Reconnect), QStringLiteral("重新连接"));
    }

    // Records fed to a fresh panel one after another, written "state@zone"
    // (uid 1 unless ":uid" follows); per record the expected outcome:
    // "-" nothing, "c" a state change only, "L" a change and a launch.
    void automaticLaunch_data()
    {
        QTest::addColumn<QString>("records");
        QTest::addColumn<QString>("outcomes");
        // State 4 to 6 launches, 6 to 2 is a change without a launch, and a repeated 2 is nothing.
        // Across the rows a launch needs a step into 6 or 2 from 0, 1, 3 or 4, so moving between 6
        // and 2 never starts one.
        QTest::newRow("queue to assigned launches once")
            << QStringLiteral("4@12 6@12 2@12 2@12") << QStringLiteral("- L c -");
        QTest::newRow("first record only becomes the copy") << QStringLiteral("6@12") << QStringLiteral("-");
        QTest::newRow("new position, no report") << QStringLiteral("4@12 4@12") << QStringLiteral("- -");
        QTest::newRow("applying to in use") << QStringLiteral("1@3 2@3") << QStringLiteral("- L");
        QTest::newRow("free to assigned") << QStringLiteral("0@3 6@3") << QStringLiteral("- L");
        QTest::newRow("error to in use") << QStringLiteral("3@3 2@3") << QStringLiteral("- L");
        QTest::newRow("assigned to in use is no start") << QStringLiteral("6@3 2@3") << QStringLiteral("- c");
        // Going back to the queue makes the judge ready to launch again, so the second 6 launches
        // like the first.
        QTest::newRow("ready again after queueing again")
            << QStringLiteral("4@3 6@3 4@3 6@3") << QStringLiteral("- L c L");
        // The step from 4 to 6 would launch for a single user. Because the uid differs, it is
        // reported as a change only.
        QTest::newRow("another user") << QStringLiteral("4@3:1 6@3:2") << QStringLiteral("- c");
        // Here the state number differs and yet no change is reported, although the copy does take
        // over the -1, as the last check of the loop shows.
        QTest::newRow("record not loaded") << QStringLiteral("4@3 -1@3") << QStringLiteral("- -");
        // The machine that became ready is in the new record's zone, whatever
        // zone the previous record named (0 or another); a copy naming none
        // is no user record and starts nothing.
        QTest::newRow("copy without zone") << QStringLiteral("4@ 6@3") << QStringLiteral("- -");
        QTest::newRow("free in zone 0 to assigned") << QStringLiteral("0@0 6@7") << QStringLiteral("- L");
        QTest::newRow("error in a stale zone to in use") << QStringLiteral("3@5 2@9") << QStringLiteral("- L");
        // The second record has no zone_id, so the launch has to use zone 12 from the first.
        QTest::newRow("ready record without zone keeps the held one")
            << QStringLiteral("4@12 6@") << QStringLiteral("- L");
        QTest::newRow("no zone anywhere") << QStringLiteral("4@ 6@") << QStringLiteral("- -");
    }
    void automaticLaunch()
    {
        QFETCH(QString, records);
        QFETCH(QString, outcomes);
        const QStringList steps = split(records);
        const QStringList expected = split(outcomes);
        // The loop indexes both lists with the same counter, so a row whose columns differ in
        // length stops here.
        QCOMPARE(steps.size(), expected.size());
        // One judge serves the whole row, since each outcome depends on the records fed before it.
        QueueLaunchJudge judge;
        QString previousZone;
        for (int i = 0; i < steps.size(); ++i) {
            // "6@3:2" splits into state 6, zone 3 and uid 2. In "6@" the zone is empty and the uid
            // falls back to 1.
            const QString state = steps[i].section(QLatin1Char('@'), 0, 0);
            const QString rest = steps[i].section(QLatin1Char('@'), 1);
            const QString zone = rest.section(QLatin1Char(':'), 0, 0);
            const QString uid = rest.contains(QLatin1Char(':')) ? rest.section(QLatin1Char(':'), 1)
                                                                : QStringLiteral("1");
            QJsonObject record{{QStringLiteral("res_state"), state.toInt()}, {QStringLiteral("uid"), uid.toInt()}};
            // An empty zone leaves the key out altogether, which is a different input from "0@0",
            // where zone_id is present with the value 0.
            if (!zone.isEmpty())
                record.insert(QStringLiteral("zone_id"), zone.toInt());
            const QueueLaunchJudge::Judgement j = judge.toJudgeLaunchFn(record);
            // Launch is looked at first, because a launch comes with a state change and would
            // otherwise be read as "c".
            const QString outcome = j.launch ? QStringLiteral("L")
                : j.stateChanged             ? QStringLiteral("c")
                                             : QStringLiteral("-");
            QCOMPARE(outcome, expected[i]);
            // A launch names the record's own zone if that is positive, otherwise the last
            // positive one seen. An empty zone converts to 0: in "4@12 6@" the second step
            // therefore expects "12".
            if (j.launch)
                QCOMPARE(j.zone, zone.toInt() > 0 ? zone : previousZone);
            if (zone.toInt() > 0)
                previousZone = zone;
            // The judge takes over the state of every record, even when the outcome is "-", and
            // the next step is compared with that copy.
            QCOMPARE(judge.copy().value(QStringLiteral("res_state")).toInt(), state.toInt());
        }
    }

    void stateChangeLogLine()
    {
        QueueLaunchJudge judge;
        // The first record only fills the copy; the second call has something to compare with and
        // produces the text.
        judge.toJudgeLaunchFn(json(R"({"res_state":4,"zone_id":12})"));
        const QueueLaunchJudge::Judgement j = judge.toJudgeLaunchFn(json(R"({"res_state":6,"zone_id":12})"));
        QCOMPARE(j.stateChangeLogText(), QStringLiteral("user res_state change 4=>6"));
        QCOMPARE(j.zone, QStringLiteral("12"));
    }

    void launchTexts()
    {
        const QJsonObject user = json(R"({"coin":8,"duration":0,"zone_id":12})");
        // The texts are compared to the character, including the two spaces before zone_id. The
        // home page adds " at homepage" at the end, and a reconnect puts "again " in front of the
        // automatic form.
        QCOMPARE(LaunchTexts::homeLaunchLogText(user),
                 QStringLiteral("start flow===>coin:8 duration:0  zone_id=12 at homepage"));
        QCOMPARE(LaunchTexts::queueLaunchLogText(LaunchTexts::QueueLaunchMode::Automatic, user),
                 QStringLiteral("start flow===>coin:8 duration:0  zone_id=12"));
        QCOMPARE(LaunchTexts::queueLaunchLogText(LaunchTexts::QueueLaunchMode::Reconnect, user),
                 QStringLiteral("again start flow===>coin:8 duration:0  zone_id=12"));
        QVERIFY(!LaunchTexts::hasMachine(json(R"({"resource_ipv4_address":""})")));
        QVERIFY(!LaunchTexts::hasMachine(json("{}")));
        QVERIFY(LaunchTexts::hasMachine(json(R"({"resource_ipv4_address":"10.0.0.7"})")));
    }
};

HALVANE_TEST(QueuePanelTest);
#include "tst_queue_panel.moc"
