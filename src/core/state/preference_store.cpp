/*
 * Reads and writes preferences through a QSettings INI file, while the token takes a path of its
 * own. Plain keys go through settings(), which opens the file on demand, and each change is synced
 * at once. The token is served from m_token; its changes also go into a queue that
 * drainTokenChanges() empties one by one into the credential store. loadSecrets() fills m_token
 * and decides in m_secretsPersist whether later changes are queued at all.
 */
#include "core/state/preference_store.h"

#include "core/log/log.h"
#include "core/state/preference_keys.h"
#include "platform/credential_store.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace {

// The credential id names this file's token entry in the credential store, so
// that a token never outlives (or leaks into) another preference file.
const QString defaultService = QStringLiteral("halvane");

QString entryName(const QString& credentialId)
{
    return PrefKey::token + QLatin1Char('-') + credentialId;
}

QString defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1String("/preferences.ini");
}

// The file is created before QSettings touches it, so it is never readable by others.
bool createOwnerOnly(const QString& path)
{
    // Opening a QFile does not make missing directories, so the path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Only a missing file is opened here: WriteOnly would empty an existing one.
    if (!file.exists() && !file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

PreferenceStore& PreferenceStore::instance()
{
    static PreferenceStore store;
    return store;
}

PreferenceStore::PreferenceStore()
    : m_credentialService(defaultService)
{
}

PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::useLocation(const QString& filePath, const QString& credentialService)
{
    // settings() returns an open file without looking at the path, so the old one has to go before
    // the new path counts.
    close();
    m_filePath = filePath;
    m_credentialService = credentialService;
    m_credentials.reset();
    m_tokenChanges.clear();
    m_token.reset();
    m_secretsPersist = true;
}

QString PreferenceStore::filePath() const
{
    return m_filePath.isEmpty() ? defaultFilePath() : m_filePath;
}

bool PreferenceStore::open()
{
    return settings() != nullptr;
}

QSettings* PreferenceStore::settings() const
{
    if (m_settings)
        return m_settings.get();
    const QString path = filePath();
    if (!createOwnerOnly(path))
        return nullptr;
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // m_settings is set only after this check, so a failed open is tried again at the next access.
    if (settings->status() != QSettings::NoError)
        return nullptr;
    m_settings = std::move(settings);
    return m_settings.get();
}

void PreferenceStore::close()
{
    m_settings.reset();
}

bool PreferenceStore::deleteFile()
{
    const QString path = filePath();
    // Read apart from the store: the file may be unusable as a whole. If even
    // the id cannot be read, its entry is left unnamed and nothing reads it again.
    const QString credentialId = QSettings(path, QSettings::IniFormat).value(PrefKey::credential_id).toString();
    // The id had to be read before this point, since the file that names the entry is about to go.
    // Closing first also keeps a live QSettings from writing the file anew.
    close();
    if (QFile::exists(path) && !QFile::remove(path))
        return false;
    m_token.reset();
    if (!credentialId.isEmpty())
        queueTokenChange({entryName(credentialId), std::nullopt});
    return true;
}

QString PreferenceStore::tokenEntry()
{
    QSettings* file = settings();
    if (!file)
        return QString();
    QString credentialId = file->value(PrefKey::credential_id).toString();
    if (credentialId.isEmpty()) {
        credentialId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        file->setValue(PrefKey::credential_id, credentialId);
        // Written out at once: an id lost before reaching the file would leave its token entry
        // unnamed.
        file->sync();
    }
    return entryName(credentialId);
}

QCoro::Task<void> PreferenceStore::loadSecrets()
{
    const QString entry = tokenEntry();
    if (entry.isEmpty()) {
        // Makes queueTokenChange() drop changes, so the token lives in m_token alone.
        m_secretsPersist = false;
        Log::info(QStringLiteral("preference store unusable: login kept for this run only"), {.isReport = false});
        co_return;
    }
    const std::optional<QString> token = co_await credentials().read(entry);
    m_secretsPersist = credentials().available();
    if (!m_secretsPersist)
        Log::info(QStringLiteral("credential store unavailable: login kept for this run only"), {.isReport = false});
    // A login may have set m_token while the read was suspended; that newer value wins over the
    // stored one.
    if (token && !m_token)
        m_token = token;
}

QVariant PreferenceStore::value(const QString& key) const
{
    if (key == PrefKey::token)
        return m_token ? QVariant(*m_token) : QVariant();
    const QSettings* file = settings();
    return file ? file->value(key) : QVariant();
}

QString PreferenceStore::text(const QString& key) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : QString();
}

qint64 PreferenceStore::integer(const QString& key, qint64 fallback) const
{
    bool ok = false;
    // A missing key gives an invalid QVariant, whose conversion leaves ok false, as does text like
    // "abc"; both end in the fallback.
    const qint64 n = value(key).toLongLong(&ok);
    return ok ? n : fallback;
}

bool PreferenceStore::boolean(const QString& key, bool fallback) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return fallback;
    // An INI file gives a bool back as text, while one set in this run may still be a bool;
    // toString() makes both "true" or "false". Other texts, such as "1", give the fallback.
    const QString t = v.toString();
    if (t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    return fallback;
}

bool PreferenceStore::contains(const QString& key) const
{
    if (key == PrefKey::token)
        return m_token.has_value();
    const QSettings* file = settings();
    return file && file->contains(key);
}

void PreferenceStore::setValue(const QString& key, const QVariant& value)
{
    if (key == PrefKey::token) {
        // Memory is updated before queueing, so readers see the new token at once, even if nothing
        // can be persisted.
        m_token = value.toString();
        queueTokenChange({tokenEntry(), m_token});
        return;
    }
    QSettings* file = settings();
    if (!file)
        return;
    file->setValue(key, value);
    file->sync();
}

void PreferenceStore::remove(const QString& key)
{
    if (key == PrefKey::token) {
        m_token.reset();
        queueTokenChange({tokenEntry(), std::nullopt});
        return;
    }
    QSettings* file = settings();
    if (!file)
        return;
    file->remove(key);
    file->sync();
}

CredentialStore& PreferenceStore::credentials()
{
    if (!m_credentials)
        m_credentials = std::make_shared<CredentialStore>(m_credentialService);
    return *m_credentials;
}

void PreferenceStore::queueTokenChange(TokenChange change)
{
    if (!m_secretsPersist || change.entry.isEmpty())
        return;
    m_tokenChanges.push_back(std::move(change));
    // A running drain picks the new change up in its loop; starting a second would let two writes
    // overlap.
    if (!m_draining)
        drainTokenChanges();
}

QCoro::Task<void> PreferenceStore::drainTokenChanges()
{
    m_draining = true;
    // The store is a process-wide singleton: `this` outlives the queue.
    const std::shared_ptr<CredentialStore> store = m_credentials
        ? m_credentials
        : std::make_shared<CredentialStore>(m_credentialService);
    m_credentials = store;
    // The local store pointer keeps the CredentialStore alive across the awaits even if
    // useLocation() resets m_credentials.
    while (!m_tokenChanges.empty()) {
        // Copied and taken off before the await, because useLocation() may clear the queue
        // meanwhile.
        const TokenChange change = m_tokenChanges.front();
        m_tokenChanges.pop_front();
        const bool done = change.token ? co_await store->write(change.entry, *change.token)
                                       : co_await store->remove(change.entry);
        if (!done && change.token)
            Log::error(QStringLiteral("credential store write failed"), false);
    }
    m_draining = false;
}

QString getDataFromCache(const QString& key)
{
    return PreferenceStore::instance().text(key);
}

void saveDataFromCache(const QString& key, const QString& value)
{
    if (key.isEmpty())
        return;
    PreferenceStore::instance().setValue(key, value);
}
