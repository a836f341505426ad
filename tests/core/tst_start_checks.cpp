/*
 * Pins down the decisions made before a flow starts or ends, and the exact texts shown or logged
 * with them. JSON objects for the account and the zone go into StartChecks, which answers with a
 * StartStep whose kind names the next action and whose message fills its dialog. The same kind of
 * objects go into FlowDialogTexts, which builds the end and wait dialogs. Most tests are
 * table-driven: a _data slot fills the rows and the slot of the same name runs once per row, so
 * column names and types must agree between the two.
 */
#include "core/flow/flow_dialog_texts.h"
#include "core/flow/start_checks.h"
#include "core/state/shop_offer.h"
#include "end_dialog_rows.h"
#include "home_start_rows.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Malformed text, or JSON that is not an object, yields an empty object without an error, so a
// typing slip in a row shows up as missing fields.
QJsonObject json(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

using Kind = StartStep::Kind;

} // namespace

// The macro specialises a Qt template, so it must stand outside the unnamed namespace, and it
// comes before the class whose tables use Kind as a column.
Q_DECLARE_METATYPE(StartStep::Kind)

class StartChecksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The home card's start, each row failing exactly one check, in order.
    void homeStart_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("showShop");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        // Values are streamed in the order the columns were added, and each must have its column's
        // exact type.
        for (const HomeStartRow& row : homeStartRows())
            QTest::newRow(row.name) << row.user << row.entry << row.showShop << row.kind << row.message;
    }
    void homeStart()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, entry);
        QFETCH(QString, showShop);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        const StartStep step = StartChecks::startFlowFn(json(user), json(entry), ShopOffer::offered(showShop));
        QCOMPARE(step.kind, kind);
        QCOMPARE(step.message, message);
        // Steps without a message open no texted dialog here, so the title is compared only when
        // there is one.
        if (!message.isEmpty())
            QCOMPARE(step.title, QStringLiteral("提醒"));
    }

    // The zone page's confirmation, each row failing exactly one check, in order.
    void regionConfirm_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("selected");
        QTest::addColumn<QString>("useType");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        // The usual zone for the rows below: selected (id 9) and with nobody queueing, so that the
        // account alone decides the result.
        const QByteArray zone = R"({"zone_id":9,"queue_no":0,"apply_readme":"按分钟扣费"})";
        // Both the zone and the identity are unfit here. Nothing instead of OpenIdentity proves
        // that the zone is looked at first.
        QTest::newRow("no zone selected, even unverified")
            << QByteArray(R"({"is_real_name":0})") << QByteArray(R"({"zone_id":0})") << QStringLiteral("1")
            << Kind::Nothing << QString();
        QTest::newRow("not verified") << QByteArray(R"({"is_real_name":0,"res_state":0,"coin":5})") << zone
                                      << QStringLiteral("1") << Kind::OpenIdentity << QString();
        // A missing res_state blocks like a foreign one such as 4. The row also has no
        // is_real_name, so only an explicit 0 there, as in the row above, asks for identity.
        QTest::newRow("state not loaded") << QByteArray(R"({"coin":5,"duration":5})") << zone << QStringLiteral("1")
                                          << Kind::NoApplyDialog << QStringLiteral("正在使用其他的区服,请先注销");
        QTest::newRow("queued elsewhere")
            << QByteArray(R"({"res_state":4,"coin":5,"duration":5})") << zone << QStringLiteral("1")
            << Kind::NoApplyDialog << QStringLiteral("正在使用其他的区服,请先注销");
        // Billing type 0 looks at coins only: 50 minutes do not make up for 0 coins. The next row
        // is the mirror case, where type 1 ignores 50 coins.
        QTest::newRow("coins 0 with minutes left, billing by coins")
            << QByteArray(R"({"res_state":0,"coin":0,"duration":50})") << zone << QStringLiteral("0")
            << Kind::NoCoinDialog << QStringLiteral("金币不足,请充值后再试!");
        QTest::newRow("minutes 0, billing by time card")
            << QByteArray(R"({"res_state":0,"coin":50,"duration":0})") << zone << QStringLiteral("1")
            << Kind::NoCoinDialog << QStringLiteral("时长不足,请充值后再试!");
        // With coins the wait dialog carries the zone's own apply_readme; with minutes, in the
        // next row, it states the remaining duration, 12.
        QTest::newRow("queue: wait dialog with the coin notice")
            << QByteArray(R"({"res_state":0,"coin":5,"duration":0})")
            << QByteArray(R"({"zone_id":9,"queue_no":3,"apply_readme":"按分钟扣费"})") << QStringLiteral("0")
            << Kind::WaitDialog << QStringLiteral("按分钟扣费");
        // State 3 passes the state check just as 0 does, and one person in the queue is enough for
        // the wait dialog.
        QTest::newRow("queue: wait dialog with the minutes notice")
            << QByteArray(R"({"res_state":3,"coin":0,"duration":12})") << QByteArray(R"({"zone_id":9,"queue_no":1})")
            << QStringLiteral("1") << Kind::WaitDialog << QStringLiteral("剩余时长12分钟");
        QTest::newRow("no queue: apply") << QByteArray(R"({"res_state":0,"coin":5,"duration":0})") << zone
                                         << QStringLiteral("0") << Kind::Apply << QString();
        // An absent coin field differs from a coin of 0: it ends in Nothing, not in the dialog
        // about too few coins.
        QTest::newRow("no balance field at all: nothing")
            << QByteArray(R"({"res_state":0})") << zone << QStringLiteral("0") << Kind::Nothing << QString();
    }
    void regionConfirm()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, selected);
        QFETCH(QString, useType);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        // The last argument stays true, so the rows vary only the account, the zone and the
        // billing type.
        const StartStep step = StartChecks::surefn(json(user), json(selected), useType, true);
        QCOMPARE(step.kind, kind);
        QCOMPARE(step.message, message);
    }

    void applyLogTexts()
    {
        const QJsonObject user = json(R"({"coin":5,"duration":7,"zone_id":0})");
        // The home text takes zone_id from the account (0), the region text from the selected zone
        // (9). The labels differ as well, duration against dur, and both must stay as they are.
        QCOMPARE(StartChecks::homeApplyLogText(user),
                 QStringLiteral("apply resources===>coin:5 duration:7 zone_id:0 at homepage"));
        QCOMPARE(StartChecks::regionApplyLogText(user, json(R"({"zone_id":9})")),
                 QStringLiteral("apply resources===>coin:5 dur:7 zone_id:9 region page"));
    }

    void endDialogPerState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        for (const EndDialogRow& row : endDialogRows())
            QTest::newRow(row.name) << row.state << row.title << row.text;
    }
    void endDialogPerState()
    {
        QFETCH(int, state);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QJsonObject user = json(R"({"zone_id":12,"coin":30,"duration":4})");
        // The state is inserted as a number into an otherwise fixed account, so any difference
        // between rows comes from res_state alone.
        user.insert(QStringLiteral("res_state"), state);
        const FlowDialogTexts::EndFlowDialog home = FlowDialogTexts::homeEndFlow(user);
        QCOMPARE(home.title, title);
        QCOMPARE(home.text, text);
        // The numeric zone_id 12 comes out as text.
        QCOMPARE(home.zone, QStringLiteral("12"));
        QCOMPARE(home.logText,
                 QStringLiteral("endflowFn coin=>30, duration=4, zone_id=12 res_state=%1 at homepage").arg(state));
        const std::optional<FlowDialogTexts::EndFlowDialog> queue = FlowDialogTexts::queueEndFlow(user);
        // QVERIFY leaves the function on failure, so the optional is never dereferenced while
        // empty.
        QVERIFY(queue);
        QCOMPARE(queue->title, title);
        QCOMPARE(queue->text, text);
        // Title and text match the home dialog; the log text differs only in its last word.
        QCOMPARE(queue->logText,
                 QStringLiteral("endflowFn coin=>30, duration=4, zone_id=12 res_state=%1 at queuepage").arg(state));
    }

    void endDialogWithoutZone()
    {
        const FlowDialogTexts::EndFlowDialog home = FlowDialogTexts::homeEndFlow(json(R"({"coin":1})"));
        QCOMPARE(home.title, QStringLiteral("提醒"));
        QCOMPARE(home.text, QStringLiteral("确定取消操作吗"));
        // Absent fields become empty text, not 0, and the home dialog is still built.
        QCOMPARE(home.logText, QStringLiteral("endflowFn coin=>1, duration=, zone_id= res_state= at homepage"));
        // The queue variant gives no dialog without a zone, and an empty zone_id counts as none.
        QVERIFY(!FlowDialogTexts::queueEndFlow(json(R"({"res_state":4})")));
        QVERIFY(!FlowDialogTexts::queueEndFlow(json(R"({"res_state":4,"zone_id":""})")));
    }

    void endDialogVariants()
    {
        // The two pages keep separate values, so a change to one must not be copied to the other.
        QCOMPARE(FlowDialogTexts::homeVariant().lockMs, 2200);
        QCOMPARE(FlowDialogTexts::homeVariant().killReason, QStringLiteral("kill Fennimar.exe: endFlow homepage"));
        QCOMPARE(FlowDialogTexts::queueVariant().lockMs, 2100);
        QCOMPARE(FlowDialogTexts::queueVariant().killReason, QStringLiteral("kill Fennimar.exe: queue"));
    }

    void waitDialog_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("zoneText");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QString>("position");
        // The position counts the user in: 4 waiting ahead gives 5, and an empty queue gives 1.
        QTest::newRow("carrier as text") << QByteArray(R"({"name":"华东","operator":"2","delay_time":18,"queue_no":4})")
                                         << QStringLiteral("华东(移动区)") << QStringLiteral("18 ms")
                                         << QStringLiteral("5");
        // The operator may arrive as text or number with the same result, and a very large delay
        // is shown as it is, without a cap.
        QTest::newRow("carrier as number")
            << QByteArray(R"({"name":"华东","operator":2,"delay_time":99998,"queue_no":0})")
            << QStringLiteral("华东(移动区)") << QStringLiteral("99998 ms") << QStringLiteral("1");
        // An operator with no known name leaves the brackets empty instead of failing.
        QTest::newRow("unknown carrier") << QByteArray(R"({"name":"X","operator":7,"delay_time":5,"queue_no":9})")
                                         << QStringLiteral("X()") << QStringLiteral("5 ms") << QStringLiteral("10");
    }
    void waitDialog()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, zoneText);
        QFETCH(QString, delay);
        QFETCH(QString, position);
        QCOMPARE(FlowDialogTexts::waitZoneText(json(zone)), zoneText);
        QCOMPARE(FlowDialogTexts::waitDelayText(json(zone)), delay);
        QCOMPARE(FlowDialogTexts::waitPositionText(json(zone)), position);
    }
};

HALVANE_TEST(StartChecksTest);
#include "tst_start_checks.moc"
