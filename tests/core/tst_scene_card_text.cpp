/*
 * Checks the texts and looks of a scene card: button names, delays, used time, badge, billing row,
 * tags and icon. Each value comes from a SceneCardText function that is given a JSON record, a
 * state number or a delay, so the tests are mostly tables of input and expected result. Missing,
 * mistyped and negative values have rows of their own, because the card must show a text for them
 * as well. getBtnName also writes to the record it is given, so it needs one that can be changed.
 */
#include "core/flow/scene_card_text.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Fixtures write the JSON text nested in JSON (`config`) with single quotes,
// which stand for escaped double quotes.
QJsonObject json(QByteArray text)
{
    // Every single quote is replaced, including any meant as text. Malformed JSON ends in an empty
    // object, which the card functions treat as a record with all fields missing.
    return QJsonDocument::fromJson(text.replace('\'', "\\\"")).object();
}

} // namespace

// The state numbers 0, 1, 2, 3, 4 and 6 mean the same in the button and the look tables, so a
// change to one state usually touches both.
class SceneCardTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonName_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("name");
        // The zone is checked before the state: state 2 alone would give the reconnect text, but
        // without a zone the user has to choose one first.
        QTest::newRow("no zone") << QByteArray(R"({"zone_id":0,"res_state":2})") << QStringLiteral("选择区服");
        QTest::newRow("missing zone and state") << QByteArray("{}") << QStringLiteral("选择区服");
        QTest::newRow("applying") << QByteArray(R"({"zone_id":3,"res_state":1})") << QStringLiteral("资源准备中");
        QTest::newRow("in use") << QByteArray(R"({"zone_id":3,"res_state":2})") << QStringLiteral("重新连接");
        QTest::newRow("assigned") << QByteArray(R"({"zone_id":3,"res_state":6})") << QStringLiteral("重新连接");
        QTest::newRow("queued") << QByteArray(R"({"zone_id":3,"res_state":4})") << QStringLiteral("排队中...");
        QTest::newRow("free") << QByteArray(R"({"zone_id":3,"res_state":0})") << QStringLiteral("立即进入");
        // An error state and a missing state both read like a free one, so the button offers to
        // enter.
        QTest::newRow("error") << QByteArray(R"({"zone_id":3,"res_state":3})") << QStringLiteral("立即进入");
        QTest::newRow("state missing") << QByteArray(R"({"zone_id":3})") << QStringLiteral("立即进入");
    }
    void buttonName()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, name);
        // Not const, because getBtnName fills in missing keys on this very object.
        QJsonObject record = json(entry);
        QCOMPARE(SceneCardText::getBtnName(record), name);
        // Both keys are written back, as the card reads them afterwards.
        QVERIFY(record.contains(QStringLiteral("zone_id")));
        QVERIFY(record.contains(QStringLiteral("res_state")));
    }

    void delayTexts_data()
    {
        // The rows wrap their numbers in qint64() because QTest needs the streamed type to match
        // the column type exactly; a plain int would not.
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<QString>("getms");
        QTest::addColumn<QString>("zoneRow");
        QTest::newRow("0") << qint64(0) << QStringLiteral("<1 ms") << QStringLiteral("<1 ms");
        QTest::newRow("1") << qint64(1) << QStringLiteral("1 ms") << QStringLiteral("1 ms");
        QTest::newRow("37") << qint64(37) << QStringLiteral("37 ms") << QStringLiteral("37 ms");
        QTest::newRow("negative") << qint64(-5) << QStringLiteral("-") << QStringLiteral("-");
        // Here the two functions part: for 99998 and 99999 getms gives a dash, while the zone row
        // stays empty. A negative delay is a dash in both.
        QTest::newRow("pending") << qint64(99998) << QStringLiteral("-") << QString();
        QTest::newRow("unmeasured") << qint64(99999) << QStringLiteral("-") << QString();
    }
    void delayTexts()
    {
        QFETCH(qint64, delay);
        QFETCH(QString, getms);
        QFETCH(QString, zoneRow);
        QCOMPARE(SceneCardText::getms(delay), getms);
        QCOMPARE(SceneCardText::zoneDelayText(delay), zoneRow);
    }

    void useTime_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("text");
        // 3725 s is one hour (3600) and 125 s, which is 2 full minutes; the remaining 5 s are
        // dropped.
        QTest::newRow("3725 s") << QByteArray(R"({"use_time":3725})") << QStringLiteral("01小时02分钟");
        QTest::newRow("missing") << QByteArray("{}") << QStringLiteral("00小时00分钟");
        QTest::newRow("as text") << QByteArray(R"({"use_time":"600"})") << QStringLiteral("00小时10分钟");
        QTest::newRow("not a number") << QByteArray(R"({"use_time":"soon"})") << QStringLiteral("00小时00分钟");
        // 360065 s is 100 hours and 65 s, so 1 minute. Two digits are the least width for hours,
        // not a limit.
        QTest::newRow("100 hours 1 minute") << QByteArray(R"({"use_time":360065})") << QStringLiteral("100小时01分钟");
        // A negative time counts as 0 and does not produce negative hours or minutes.
        QTest::newRow("negative") << QByteArray(R"({"use_time":-5})") << QStringLiteral("00小时00分钟");
    }
    void useTime()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, text);
        QCOMPARE(SceneCardText::getFormatTime(json(user)), text);
    }

    void stateLooks_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<QString>("badge");
        QTest::newRow("free") << 0 << QString() << false << false << QString();
        QTest::newRow("applying") << 1 << QStringLiteral("取消") << true << false << QString();
        QTest::newRow("in use") << 2 << QStringLiteral("注销") << false << true
                                << QStringLiteral("已使用 01小时02分钟");
        QTest::newRow("error") << 3 << QString() << false << false << QString();
        // Queued is the only state here that is dimmed and highlighted at once, so neither flag
        // can be derived from the other.
        QTest::newRow("queued") << 4 << QStringLiteral("取消") << true << true << QStringLiteral("排队中...");
        // Assigned differs from in use only in its badge, which does not contain the used time.
        QTest::newRow("assigned") << 6 << QStringLiteral("注销") << false << true << QStringLiteral("资源申请成功");
    }
    void stateLooks()
    {
        QFETCH(int, state);
        QFETCH(QString, cancel);
        QFETCH(bool, dimmed);
        QFETCH(bool, highlighted);
        QFETCH(QString, badge);
        // The record is the same in every row, but only the badge of state 2 makes use of it.
        const QJsonObject user = json(R"({"use_time":3725})");
        QCOMPARE(SceneCardText::cancelButtonText(state), cancel);
        QCOMPARE(SceneCardText::isMainButtonDimmed(state), dimmed);
        QCOMPARE(SceneCardText::isHighlighted(state), highlighted);
        QCOMPARE(SceneCardText::badgeText(state, user), badge);
    }

    void billingRow_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("minutes");
        // The value of use_type is the key into charge_list_map, so mode "0" picks "50" and mode
        // "1" picks "9".
        QTest::newRow("coins") << QByteArray(R"({"use_type":"0","charge_list_map":{"0":"50","1":"9"}})")
                               << QStringLiteral("金币") << QStringLiteral("50");
        QTest::newRow("time card") << QByteArray(R"({"use_type":"1","charge_list_map":{"0":"50","1":"9"}})")
                                   << QStringLiteral("时长卡") << QStringLiteral("9");
        // Without use_type the mode falls back to "0". The dash is passed on as text, so the
        // minutes must not be turned into a number.
        QTest::newRow("mode missing reads coins")
            << QByteArray(R"({"charge_list_map":{"0":"-","1":"9"}})") << QStringLiteral("金币") << QStringLiteral("-");
        // A missing map gives "0" minutes, which differs from the dash.
        QTest::newRow("no minutes for the mode")
            << QByteArray(R"({"use_type":"1"})") << QStringLiteral("时长卡") << QStringLiteral("0");
    }
    void billingRow()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, chip);
        QFETCH(QString, minutes);
        const QJsonObject e = json(entry);
        QCOMPARE(SceneCardText::billingModeText(SceneCardText::billingUseType(e)), chip);
        QCOMPARE(SceneCardText::billingMinutes(e), minutes);
        QCOMPARE(SceneCardText::minutesAvailableText(minutes), minutes + QStringLiteral(" 分钟可用"));
    }

    void head()
    {
        const QJsonObject entry = json(R"({"name":"","tag_list":["3A","4K"],
            "config":"{'dark_icon':'http://x/dark.png','light_icon':'http://x/light.png'}"})");
        // The tags keep their order, with a bullet between two of them.
        QCOMPARE(SceneCardText::tagsText(entry), QStringLiteral("3A • 4K"));
        QCOMPARE(SceneCardText::zoneNameText(entry), QStringLiteral("-"));
        // The dark icon sits on the light theme's pale card and the other way round.
        QCOMPARE(SceneCardText::iconUrl(entry, Skin::light), QStringLiteral("http://x/dark.png"));
        QCOMPARE(SceneCardText::iconUrl(entry, Skin::dark), QStringLiteral("http://x/light.png"));
        // An empty config holds no icon object, so the address is empty and no icon is named.
        QCOMPARE(SceneCardText::iconUrl(json(R"({"config":""})"), Skin::dark), QString());
    }
};

HALVANE_TEST(SceneCardTextTest);
#include "tst_scene_card_text.moc"
