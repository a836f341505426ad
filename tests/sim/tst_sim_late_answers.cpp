// The `late` fault switch against the real korvi-sim: the endpoint runs when
// the request arrives, and the answer of that moment is sent later, whatever
// happened meanwhile and whether or not anybody still waits for it.
#include "sim_process.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kKey = QStringLiteral("halvane-dev-access");
constexpr qint64 kUid = 10001;
// Longer than any test waits: only clearing the switch lets the answer go.
constexpr int kHeld = 600000;

QJsonObject body(const QJsonObject& answer)
{
    return answer.value(QStringLiteral("body")).toObject();
}

} // namespace

class TstSimLateAnswers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(m_sim.start()); }
    void init() { QVERIFY(m_sim.admin(u"reset"_s, {}).value(u"ok"_s).toBool()); }

    void answerOfTheMomentAsked_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QJsonObject>("request");
        // What changes while the answer is held back (an operator call), if anything.
        QTest::addColumn<QString>("meanwhilePath");
        QTest::addColumn<QJsonObject>("meanwhile");
        // The caller hangs up before the answer comes.
        QTest::addColumn<bool>("abandon");
        // A field of the user's record in /sim/state once the request ran, and
        // the same field in the late answer's body (skipped when empty).
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("stateValue");
        QTest::addColumn<int>("answerValue");
        // How long the answer is held; a test longer than the longest of them
        // lets it go by clearing the switch.
        QTest::addColumn<int>("delayMs");

        const QJsonObject apply{{u"zone_id"_s, 101}, {u"type"_s, 0}, {u"scene_type"_s, 1}, {u"access_key"_s, kKey}};
        QTest::newRow("a record keeps the balance it had")
            << u"getuserinfo"_s << QJsonObject{} << u"users"_s << QJsonObject{{u"uid"_s, kUid}, {u"coin"_s, 77}}
            << false << u"coin"_s << 77 << 120 << kHeld;
        QTest::newRow("a release holds back the state it left")
            << u"releaseresource"_s << QJsonObject{{u"zone_id"_s, 301}} << u"resource"_s
            << QJsonObject{{u"uid"_s, kUid}, {u"action"_s, u"hold"_s}, {u"state"_s, 4}, {u"zone_id"_s, 102}} << false
            << u"res_state"_s << 4 << 0 << 300;
        QTest::newRow("an apply stands though nobody reads its answer")
            << u"applyresource"_s << apply << QString() << QJsonObject{} << true << u"res_state"_s << 1 << 0 << kHeld;
    }

    void answerOfTheMomentAsked()
    {
        QFETCH(QString, endpoint);
        QFETCH(QJsonObject, request);
        QFETCH(QString, meanwhilePath);
        QFETCH(QJsonObject, meanwhile);
        QFETCH(bool, abandon);
        QFETCH(QString, field);
        QFETCH(int, stateValue);
        QFETCH(int, answerValue);
        QFETCH(int, delayMs);
        const QString token = m_sim.qrLogin(kUid);
        QVERIFY(!token.isEmpty());
        QVERIFY(m_sim.admin(u"clock"_s, {{u"paused"_s, true}}).value(u"ok"_s).toBool());
        if (endpoint == u"releaseresource"_s) {
            const QJsonObject inUse{{u"uid"_s, kUid}, {u"action"_s, u"hold"_s}, {u"state"_s, 2}, {u"zone_id"_s, 301}};
            QVERIFY(m_sim.admin(u"resource"_s, inUse).value(u"ok"_s).toBool());
        }
        const QJsonObject late{
            {u"path"_s, endpoint}, {u"kind"_s, u"late"_s}, {u"delay_ms"_s, delayMs}, {u"count"_s, 1}};
        QVERIFY(m_sim.admin(u"fault"_s, late).value(u"ok"_s).toBool());

        QNetworkReply* reply = m_sim.send(endpoint, request, token, kUid);
        // The endpoint ran on arrival: the journal has its code already.
        QJsonObject journalled;
        QTRY_VERIFY((journalled = lastRequest(endpoint)).contains(u"code"_s));
        QCOMPARE(journalled.value(u"fault"_s).toString(), u"late"_s);
        QCOMPARE(journalled.value(u"code"_s).toInt(-1), 0);
        if (abandon) {
            reply->abort();
            reply->deleteLater();
        }
        if (!meanwhilePath.isEmpty())
            QVERIFY(m_sim.admin(meanwhilePath, meanwhile).value(u"ok"_s).toBool());
        QCOMPARE(simUser().value(field).toInt(-1), stateValue);

        const qint64 seq = journalled.value(u"seq"_s).toInteger();
        if (delayMs == kHeld) {
            // Held until the switch of its path is cleared (here after the count ran out).
            QVERIFY(!lateAnswerSent(seq));
            QVERIFY(m_sim.admin(u"fault"_s, {{u"clear"_s, true}, {u"path"_s, endpoint}}).value(u"ok"_s).toBool());
        }
        QTRY_VERIFY(lateAnswerSent(seq));
        if (!abandon) {
            const SimProcess::Http answer = m_sim.wait(reply);
            QCOMPARE(answer.status, 200);
            QCOMPARE(SimProcess::code(answer.json), 0);
            QCOMPARE(body(answer.json).value(field).toInt(-1), answerValue);
        }
        // Later requests see what changed, the switch is used up.
        QCOMPARE(simUser().value(field).toInt(-1), stateValue);
        const QJsonObject record = body(m_sim.call(u"getuserinfo"_s, {}, token, kUid));
        QCOMPARE(record.value(field).toInt(-1), stateValue);
    }

private:
    QJsonObject lastRequest(const QString& endpoint)
    {
        const QJsonArray requests = m_sim.adminGet(u"requests?path="_s + endpoint).value(u"requests"_s).toArray();
        return requests.isEmpty() ? QJsonObject() : requests.last().toObject();
    }

    bool lateAnswerSent(qint64 requestSeq)
    {
        const QJsonArray events = m_sim.adminGet(u"events"_s).value(u"events"_s).toArray();
        for (const QJsonValue& event : events) {
            if (event[u"kind"_s] == u"late_answer"_s && event[u"request_seq"_s].toInteger() == requestSeq)
                return true;
        }
        return false;
    }

    QJsonObject simUser()
    {
        const QJsonArray users = m_sim.adminGet(u"state"_s).value(u"users"_s).toArray();
        for (const QJsonValue& user : users) {
            if (user[u"uid"_s].toInteger() == kUid)
                return user.toObject();
        }
        return {};
    }

    SimProcess m_sim;
};

QTEST_GUILESS_MAIN(TstSimLateAnswers)

#include "tst_sim_late_answers.moc"
