/*
 * Exercises the process-wide state through its public calls: identifiers from GlobalState,
 * delivery by EventBus, change signals from GlobalNotify, and the preferences and token held by
 * PreferenceStore. QtTest calls init() before each test function, which points the one
 * PreferenceStore at an empty folder and an unused credential service, so saved values do not
 * carry over. The tests write through saveDataFromCache() or the store itself, then read back
 * after a close() or a repeated useLocation(), which plays the part of a restart. Token tests also
 * wait for secretsSettled() before they switch location, because credential writes finish later.
 */
#include "test_registry.h"

#include "core/state/event_bus.h"
#include "core/state/global_notify.h"
#include "core/state/global_state.h"
#include "core/state/names.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"

#include <QCoroTask>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

class SharedStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs a slot of this name before every test function, not once per class. The store is
    // a singleton, so without a new location a test would see what the one before it saved.
    void init()
    {
        // The assignment destroys the previous QTemporaryDir and with it that test's folder, while
        // the store still points there. useLocation() has to follow before anything reads or
        // writes.
        m_dir = std::make_unique<QTemporaryDir>();
        // Id128 gives 32 hex digits without braces or dashes. A new service per test keeps
        // credential entries apart, since deleting the folder does not touch them.
        m_service = QStringLiteral("halvane-test-") + QUuid::createUuid().toString(QUuid::Id128);
        PreferenceStore::instance().useLocation(m_dir->filePath(QStringLiteral("prefs.ini")), m_service);
        QVERIFY(PreferenceStore::instance().open());
    }

    void clientFlowIdForm()
    {
        // The anchors make the pattern cover the whole id: the prefix and 12 ASCII letters or
        // digits, 18 characters together.
        static const QRegularExpression form(QStringLiteral("^KORVI_[A-Za-z0-9]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString id = GlobalState::makeClientFlowId();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        // The set drops duplicates, so a single repeated id would leave 199.
        QCOMPARE(seen.size(), 200);
    }

    // The machine id is made once and survives; the run UUID changes at every
    // init (logout) while the client flow id stays.
    void runIdentifiers()
    {
        QCOMPARE(GlobalState::machineId(), QString());
        // The flow id has its own call and is taken before both init() calls, so the last
        // comparison can show that they leave it alone.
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
        bus.subscribe(QStringLiteral("WS"), [&calls](const QString& t, const QVariant&) { calls << u"WS1:"_s + t; });
        bus.subscribe(QStringLiteral("MFM"), [&calls](const QString& t, const QVariant&) { calls << u"MFM:"_s + t; });
        bus.subscribe(QStringLiteral("tap"), [&calls](const QString& t, const QVariant&) { calls << u"tap:"_s + t; });
        // A second subscription under WS replaces the handler but keeps its place in front, so one
        // publish makes three calls, not four. The names are subscriber keys, not topic filters:
        // FMMsg reaches all three.
        bus.subscribe(QStringLiteral("WS"), [&calls](const QString& t, const QVariant& d) {
            calls << u"WS2:"_s + t + u"="_s + d.toString();
        });
        bus.publish(QStringLiteral("FMMsg"), 10000);
        QCOMPARE(calls, (QStringList{u"WS2:FMMsg=10000"_s, u"MFM:FMMsg"_s, u"tap:FMMsg"_s}));
    }

    void setThemeModeNotifiesOnce()
    {
        GlobalNotify& shared = GlobalNotify::instance();
        // Whatever theme is found here counts as the dark one, so the shared object must be in
        // dark mode on entry. Setting DARK later restores it for the tests that follow.
        const Theme dark = shared.theme();
        QSignalSpy spy(&shared, &GlobalNotify::changed);
        shared.setThemeMode(THEME_MODE::LIGHT);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(shared.themeMode(), QString(THEME_MODE::LIGHT));
        QVERIFY(shared.theme() == lightTheme());
        shared.setThemeMode(THEME_MODE::DARK);
        QVERIFY(shared.theme() == dark);
        // Writes back the value just read, so the count goes from 2 (LIGHT, DARK) to 3 with no
        // change in value.
        shared.setBitRate(shared.bitRate());
        QCOMPARE(spy.count(), 3); // setters notify even when nothing changed
    }

    void preferencesReadBack()
    {
        QCOMPARE(getDataFromCache(PrefKey::flow_id), QString());
        saveDataFromCache(QString(), QStringLiteral("ignored"));
        saveDataFromCache(PrefKey::flow_id, QStringLiteral("F1"));
        PreferenceStore::instance().setValue(PrefKey::uid, 4242);
        PreferenceStore::instance().setValue(PrefKey::isAutoLogin, true);
        // Closed, the store opens its file again by itself on the next read.
        PreferenceStore::instance().close();
        QCOMPARE(getDataFromCache(PrefKey::flow_id), QStringLiteral("F1"));
        QVERIFY(PreferenceStore::instance().isOpen());
        // The fallbacks 0 and false differ from the saved values, so an entry lost over the
        // reopening cannot pass unnoticed.
        QCOMPARE(PreferenceStore::instance().integer(PrefKey::uid, 0), 4242);
        QCOMPARE(PreferenceStore::instance().boolean(PrefKey::isAutoLogin, false), true);
    }

    // A file that cannot be created answers open() with false (start-up
    // replaces it); until then reads give their fallbacks and writes go nowhere.
    void unusableFileIsReported()
    {
        PreferenceStore& prefs = PreferenceStore::instance();
        // A plain file stands where the path needs a folder, so prefs.ini below it cannot be
        // created whatever rights the test runs with.
        const QString blocker = m_dir->filePath(QStringLiteral("not-a-folder"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        prefs.useLocation(blocker + QStringLiteral("/prefs.ini"), m_service);
        QVERIFY(!prefs.open());
        saveDataFromCache(PrefKey::flow_id, QStringLiteral("F1"));
        QCOMPARE(getDataFromCache(PrefKey::flow_id), QString());
        QCOMPARE(prefs.integer(PrefKey::uid, 7), 7);
        QVERIFY(!prefs.contains(PrefKey::flow_id));
        // The save and the reads above could each have tried to reopen the file, as a read does
        // after close(); none may leave the store open.
        QVERIFY(!prefs.isOpen());
    }

    void preferenceFileIsOwnerOnly()
    {
        saveDataFromCache(PrefKey::userphone, QStringLiteral("13800000000"));
        const QFile::Permissions perms = QFile::permissions(PreferenceStore::instance().filePath());
        QCOMPARE(
            perms
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFile::Permissions());
    }

    // The token never lands in the preference file; with a credential store it
    // survives a restart, otherwise it lives for this run only.
    void tokenRestsInCredentialStore()
    {
        PreferenceStore& prefs = PreferenceStore::instance();
        QCoro::waitFor(prefs.loadSecrets());
        saveDataFromCache(PrefKey::token, QStringLiteral("secret-token-123"));
        QCOMPARE(getDataFromCache(PrefKey::token), QStringLiteral("secret-token-123"));
        // Looks at the raw bytes instead of asking the store, and does so before the skip, so the
        // rule is checked with or without a credential store.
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
        QCOMPARE(getDataFromCache(PrefKey::token), QStringLiteral("secret-token-123"));

        prefs.remove(PrefKey::token);
        // QTRY_VERIFY polls while the event loop runs, which lets the removal finish. Loading
        // earlier could still meet the old entry.
        QTRY_VERIFY(prefs.secretsSettled());
        prefs.useLocation(m_dir->filePath(QStringLiteral("prefs.ini")), m_service);
        QCoro::waitFor(prefs.loadSecrets());
        QCOMPARE(getDataFromCache(PrefKey::token), QString());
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
        saveDataFromCache(PrefKey::token, QStringLiteral("token-of-profile-a"));
        QTRY_VERIFY(prefs.secretsSettled());

        // Only the file name changes and the service stays, so the empty answer must come from the
        // tie between token and file.
        prefs.useLocation(m_dir->filePath(QStringLiteral("fresh.ini")), m_service);
        QVERIFY(prefs.open());
        QCoro::waitFor(prefs.loadSecrets());
        QCOMPARE(getDataFromCache(PrefKey::token), QString());

        // Going back shows that the visit to the other file did not erase the first file's entry.
        prefs.useLocation(profile, m_service);
        QVERIFY(prefs.open());
        QCoro::waitFor(prefs.loadSecrets());
        QCOMPARE(getDataFromCache(PrefKey::token), QStringLiteral("token-of-profile-a"));

        // The copy has to be taken before deleteFile(), so that it carries everything the old file
        // held.
        const QString copy = m_dir->filePath(QStringLiteral("copy.ini"));
        QVERIFY(QFile::copy(profile, copy));
        QVERIFY(prefs.deleteFile());
        QVERIFY(!QFile::exists(profile));
        QCOMPARE(getDataFromCache(PrefKey::token), QString());
        QTRY_VERIFY(prefs.secretsSettled());
        // QFile::rename() does not overwrite, so this depends on the profile being gone, as
        // checked above.
        QVERIFY(QFile::rename(copy, profile));
        prefs.useLocation(profile, m_service);
        QVERIFY(prefs.open());
        QCoro::waitFor(prefs.loadSecrets());
        QCOMPARE(getDataFromCache(PrefKey::token), QString());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Kept as a member because the token tests reopen locations under the same service that init()
    // chose.
    QString m_service;
};

HALVANE_TEST(SharedStateTest);

#include "tst_shared_state.moc"
