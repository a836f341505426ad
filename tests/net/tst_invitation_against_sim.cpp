/*
 * Takes one invitation from the client's API functions through to the inviter's record, with the
 * simulator running as a separate process. That process is started once, after a random key and
 * marker have been put in the environment, and serves every data row. Before each row it is reset
 * and the shared request layer is pointed at a new test environment. The row then sets the
 * simulated calendar, logs in the invited user, sends the encrypted payload, and logs in the
 * inviter to check the count and the record.
 */
#include "test_registry.h"

#include "net_test_env.h"
#include "sim_process.h"

#include "net/api/api_activity.h"
#include "net/api/api_login.h"
#include "net/cipher/invite_marker.h"
#include "net/cipher/payload_cipher.h"
#include "net/request/request_layer.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTest>

namespace {

QByteArray randomText(int length)
{
    // The array also holds a terminating zero, so it has 63 elements; bounded(62) yields 0 to 61
    // and never picks that zero.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text += alphabet[QRandomGenerator::global()->bounded(62)];
    return text;
}

// Puts an environment variable back as it was.
void restore(const char* name, const QByteArray& before)
{
    // qgetenv gives an empty array for a variable that is not set, so an empty value means
    // removing it again.
    if (before.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, before);
}

} // namespace

// An invitation as the client makes it, against the real simulator: the
// invited user's request goes through the request layer (without a uid in
// its body), its payload is made from the client's own marker and key, and
// the inviter then reads the record of what they got for that person, while
// the simulated calendar is days ahead of the real clock or stopped.
class InvitationAgainstSimTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<NetTestEnv> m_env;
    QByteArray m_keyBefore;
    QByteArray m_markerBefore;

    // Plays a whole QR login: the client fetches a ticket, the simulator is told that uid scanned
    // it, and the client's check then returns the uid and token handed to m_env. The scan has to
    // come between the two client calls. A second call switches the client to another user.
    void logIn(qint64 uid)
    {
        const QJsonObject qr = QCoro::waitFor(api::getwxqrcodeForLogin());
        m_sim->admin(
            QStringLiteral("scan"),
            QJsonObject{{QStringLiteral("code"), qr.value(QStringLiteral("ticket"))}, {QStringLiteral("uid"), uid}});
        const QJsonObject login = QCoro::waitFor(api::checkwxqrcodeinfo());
        m_env->logIn(login.value(QStringLiteral("uid")).toInteger(), login.value(QStringLiteral("token")).toString());
    }

    // The plaintext of the invitation check: the uid, the marker, the time in
    // milliseconds, "|" and the typed code.
    static QString payload(qint64 uid, const QString& code)
    {
        // The marker brings its own bars: with |aB3dE9|, user 10002 and code LXZ888 give
        // 10002|aB3dE9|1700000000000|LXZ888 at that millisecond. The time is the real clock's,
        // which is what the rows with a shifted or stopped calendar depend on.
        return QString::number(uid) + InviteMarker::value() + QString::number(QDateTime::currentMSecsSinceEpoch())
            + QLatin1Char('|') + code;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!SimProcess::available())
            QSKIP("korvi-sim is not built");
        m_keyBefore = qgetenv("HALVANE_PAYLOAD_KEY");
        m_markerBefore = qgetenv("HALVANE_INVITE_MARKER");
        // Settings of this run for the tests' client; the fixture hands the
        // simulator the same.
        qputenv("HALVANE_PAYLOAD_KEY", randomText(32));
        // Six random characters between two bars, 8 bytes in all. The bars belong to the value,
        // since payload() adds none around the marker.
        qputenv("HALVANE_INVITE_MARKER", QByteArray("|" + randomText(6) + "|"));
        m_sim = std::make_unique<SimProcess>();
        QVERIFY(m_sim->start({QStringLiteral("--access-key"), QLatin1String(NetTestEnv::accessKey)}));
        // Both sides must hold the same marker and key before a row runs; a mismatch would
        // otherwise surface only later, as a refused invitation.
        const QJsonObject config = m_sim->adminGet(QStringLiteral("config"));
        QCOMPARE(config.value(QStringLiteral("invite_marker")).toString(), InviteMarker::value());
        QCOMPARE(config.value(QStringLiteral("cipher_key")).toString().toUtf8(), PayloadCipher::key());
    }

    void cleanupTestCase()
    {
        m_sim.reset();
        restore("HALVANE_PAYLOAD_KEY", m_keyBefore);
        restore("HALVANE_INVITE_MARKER", m_markerBefore);
    }

    void init()
    {
        // The process lives on across the rows, so each begins with a reset: the counts of 1
        // expected below leave no room for an earlier row's invitation.
        m_sim->admin(QStringLiteral("reset"), QJsonObject{});
        m_env = std::make_unique<NetTestEnv>(NetTestEnv::Urls{m_sim->apiUrl(), m_sim->pushUrl(),
                                                              m_sim->reportsUrl(QStringLiteral("/report")),
                                                              m_sim->reportsUrl(QStringLiteral("/flowreport"))});
        RequestLayer::shared().useConfig(&m_env->config());
        RequestLayer::shared().setFeedback(&m_env->feedback);
    }

    void cleanup()
    {
        // The request layer is shared and outlives the row, so it must let go of the config and
        // feedback inside m_env before that object is destroyed.
        RequestLayer::shared().useConfig(nullptr);
        RequestLayer::shared().setFeedback(nullptr);
        m_env.reset();
    }

    void invitesWhateverTheCalendarSays_data()
    {
        QTest::addColumn<int>("advanceMinutes");
        QTest::addColumn<bool>("paused");
        QTest::newRow("two days later") << 2 * 1440 << false;
        QTest::newRow("clock paused") << 0 << true;
        QTest::newRow("a day later, clock paused") << 1440 << true;
    }

    void invitesWhateverTheCalendarSays()
    {
        QFETCH(int, advanceMinutes);
        QFETCH(bool, paused);
        if (advanceMinutes > 0)
            QVERIFY(m_sim->admin(QStringLiteral("advance"), QJsonObject{{QStringLiteral("minutes"), advanceMinutes}})
                        .value(QStringLiteral("ok"))
                        .toBool());
        if (paused)
            QVERIFY(m_sim->admin(QStringLiteral("clock"), QJsonObject{{QStringLiteral("paused"), true}})
                        .value(QStringLiteral("ok"))
                        .toBool());

        logIn(10002);
        const EncryptResult cipher = encrypt1(payload(10002, QStringLiteral("LXZ888")));
        QVERIFY2(cipher.ok(), qPrintable(cipher.error));
        QCoro::waitFor(api::checkinvitecode(QJsonObject{{QStringLiteral("invite_code"), QStringLiteral("LXZ888")},
                                                        {QStringLiteral("ciphertext"), cipher.text}}));
        // A refusal would have shown its message.
        QVERIFY2(m_env->feedback.toasts.isEmpty(), qPrintable(m_env->feedback.toasts.join(QLatin1Char(','))));
        const QJsonArray sent = m_sim->adminGet(QStringLiteral("requests?path=checkinvitecode"))
                                    .value(QStringLiteral("requests"))
                                    .toArray();
        QCOMPARE(sent.size(), 1);
        QVERIFY(!sent.first().toObject().value(QStringLiteral("body")).toObject().contains(QStringLiteral("uid")));
        // The default of -1 keeps a missing or non-numeric code from passing as 0.
        QCOMPARE(sent.first().toObject().value(QStringLiteral("code")).toInt(-1), 0);

        logIn(10001);
        QCOMPARE(QCoro::waitFor(api::getinvitecodeFn()).value(QStringLiteral("invitee_count")).toInt(), 1);
        const QJsonObject paging{{QStringLiteral("offset"), 0},
                                 {QStringLiteral("limit"), 10},
                                 {QStringLiteral("order"), QStringLiteral("desc")},
                                 {QStringLiteral("sorts"), QStringLiteral("update_time")},
                                 {QStringLiteral("cond_list"), QJsonArray{}}};
        const QJsonObject records = QCoro::waitFor(api::getinviterecord(paging));
        QCOMPARE(records.value(QStringLiteral("total")).toInt(), 1);
        const QJsonObject
            record = records.value(QStringLiteral("invite_prize_record_list")).toArray().first().toObject();
        QCOMPARE(record.value(QStringLiteral("invitee_name")).toString(), QStringLiteral("陈雨桐"));
        // Compared as a JSON value, so the type counts too: the prize must be a string with
        // exactly this text.
        QCOMPARE(record.value(QStringLiteral("invitee_prize")), QJsonValue(QStringLiteral("30分钟+20金币")));
        QVERIFY2(m_env->feedback.toasts.isEmpty(), qPrintable(m_env->feedback.toasts.join(QLatin1Char(','))));
    }
};

HALVANE_TEST(InvitationAgainstSimTest);
#include "tst_invitation_against_sim.moc"
