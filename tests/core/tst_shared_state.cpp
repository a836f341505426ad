#include "test_registry.h"

#include "core/state/event_bus.h"
#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "core/state/preference_store.h"

#include <QCoroTask>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class SharedStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_service = QStringLiteral("halvane-test-") + QUuid::createUuid().toString(QUuid::Id128);
        PreferenceStore::instance().useLocation(m_dir->filePath(QStringLiteral("prefs.ini")), m_service);
        QVERIFY(PreferenceStore::instance().open());
    }

    void clientFlowIdForm()
    {
        static const QRegularExpression form(QStringLiteral("^KORVI_[A-Za-z0-9]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString id = GlobalState::makeClientFlowId();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 200);
    }

    // The machine id is made once and survives; the run UUID changes at every
    // init (logout) while the client flow id stays.
    void runIdentifiers()
    {
        QCOMPARE(GlobalState::machineId(), QString());
        GlobalState::initflowID();
        const QString flowId = GlobalState::flowId();
        GlobalState::init();
        const QString machineId = GlobalState::machineId();
        const QString firstRun = GlobalState::uuid();
        QVERIFY(!QUuid::fromString(machineId).isNull());
        QCOMPARE(QUuid::fromString(machineId).version(), QUuid::Random);
        GlobalState::init();
        QCOMPARE(GlobalState::machineId(), machineId);
        QVERIFY(GlobalState::uuid() != firstRun);
        QCOMPARE(GlobalState::flowId(), flowId);
    }

    void eventBusOrderAndReplacement()
    {
        EventBus bus;
        QStringList calls;
        bus.subscribe(QStringLiteral("WS"), [&calls](const QString& t, const QVariant&) { calls << "WS1:" + t; });
        bus.subscribe(QStringLiteral("MFM"), [&calls](const QString& t, const QVariant&) { calls << "MFM:" + t; });
        bus.subscribe(QStringLiteral("tap"), [&calls](const QString& t, const QVariant&) { calls << "tap:" + t; });
        bus.subscribe(QStringLiteral("WS"), [&calls](const QString& t, const QVariant& d) {
            calls << "WS2:" + t + "=" + d.toString();
        });
        bus.publish(QStringLiteral("FMMsg"), 10000);
        QCOMPARE(calls, (QStringList{"WS2:FMMsg=10000", "MFM:FMMsg", "tap:FMMsg"}));
    }

    void setThemeModeNotifiesOnce()
    {
        GlobalNotify& shared = GlobalNotify::instance();
        const Theme dark = shared.theme();
        QSignalSpy spy(&shared, &GlobalNotify::changed);
        shared.setThemeMode(THEME_MODE::LIGHT);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(shared.themeMode(), QString(THEME_MODE::LIGHT));
        QVERIFY(shared.theme() == lightTheme());
        shared.setThemeMode(THEME_MODE::DARK);
        QVERIFY(shared.theme() == dark);
        shared.setBitRate(shared.bitRate());
        QCOMPARE(spy.count(), 3); // setters notify even when nothing changed
    }

    void preferencesReadBack()
    {
        QCOMPARE(getDataFromCache(QStringLiteral("flow_id")), QString());
        saveDataFromCache(QString(), QStringLiteral("ignored"));
        saveDataFromCache(QStringLiteral("flow_id"), QStringLiteral("F1"));
        PreferenceStore::instance().setValue(QStringLiteral("uid"), 4242);
        PreferenceStore::instance().setValue(QStringLiteral("isAutoLogin"), true);
        PreferenceStore::instance().close();
        QVERIFY(PreferenceStore::instance().open());
        QCOMPARE(getDataFromCache(QStringLiteral("flow_id")), QStringLiteral("F1"));
        QCOMPARE(PreferenceStore::instance().integer(QStringLiteral("uid"), 0), 4242);
        QCOMPARE(PreferenceStore::instance().boolean(QStringLiteral("isAutoLogin"), false), true);
    }

    void preferenceFileIsOwnerOnly()
    {
        saveDataFromCache(QStringLiteral("userphone"), QStringLiteral("13800000000"));
        const QFile::Permissions perms = QFile::permissions(PreferenceStore::instance().filePath());
        QCOMPARE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFile::Permissions());
    }

    // The token never lands in the preference file; with a credential store it
    // survives a restart, otherwise it lives for this run only.
    void tokenRestsInCredentialStore()
    {
        PreferenceStore& prefs = PreferenceStore::instance();
        QCoro::waitFor(prefs.loadSecrets());
        saveDataFromCache(QStringLiteral("token"), QStringLiteral("secret-token-123"));
        QCOMPARE(getDataFromCache(QStringLiteral("token")), QStringLiteral("secret-token-123"));
        QFile file(prefs.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("secret-token-123"));
        if (!prefs.secretsPersist())
            QSKIP("no credential store answers here (scripts/test provides one)");

        // A fresh run (same file, same service) reads it back from the store.
        QTRY_VERIFY(prefs.secretsSettled());
        prefs.useLocation(m_dir->filePath(QStringLiteral("prefs.ini")), m_service);
        QVERIFY(prefs.open());
        QCoro::waitFor(prefs.loadSecrets());
        QCOMPARE(getDataFromCache(QStringLiteral("token")), QStringLiteral("secret-token-123"));

        prefs.remove(QStringLiteral("token"));
        QTRY_VERIFY(prefs.secretsSettled());
        prefs.useLocation(m_dir->filePath(QStringLiteral("prefs.ini")), m_service);
        QCoro::waitFor(prefs.loadSecrets());
        QCOMPARE(getDataFromCache(QStringLiteral("token")), QString());
    }

    // The token belongs to its preference file: another (fresh) file under the
    // same credential service finds none, and deleting the file removes its
    // entry, so even a copy of the old file put back finds none.
    void tokenBelongsToItsPreferenceFile()
    {
        PreferenceStore& prefs = PreferenceStore::instance();
        const QString profile = m_dir->filePath(QStringLiteral("prefs.ini"));
        QCoro::waitFor(prefs.loadSecrets());
        if (!prefs.secretsPersist())
            QSKIP("no credential store answers here (scripts/test provides one)");
        saveDataFromCache(QStringLiteral("token"), QStringLiteral("token-of-profile-a"));
        QTRY_VERIFY(prefs.secretsSettled());

        prefs.useLocation(m_dir->filePath(QStringLiteral("fresh.ini")), m_service);
        QVERIFY(prefs.open());
        QCoro::waitFor(prefs.loadSecrets());
        QCOMPARE(getDataFromCache(QStringLiteral("token")), QString());

        prefs.useLocation(profile, m_service);
        QVERIFY(prefs.open());
        QCoro::waitFor(prefs.loadSecrets());
        QCOMPARE(getDataFromCache(QStringLiteral("token")), QStringLiteral("token-of-profile-a"));

        const QString copy = m_dir->filePath(QStringLiteral("copy.ini"));
        QVERIFY(QFile::copy(profile, copy));
        QVERIFY(prefs.deleteFile());
        QVERIFY(!QFile::exists(profile));
        QCOMPARE(getDataFromCache(QStringLiteral("token")), QString());
        QTRY_VERIFY(prefs.secretsSettled());
        QVERIFY(QFile::rename(copy, profile));
        prefs.useLocation(profile, m_service);
        QVERIFY(prefs.open());
        QCoro::waitFor(prefs.loadSecrets());
        QCOMPARE(getDataFromCache(QStringLiteral("token")), QString());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_service;
};

HALVANE_TEST(SharedStateTest);

#include "tst_shared_state.moc"
