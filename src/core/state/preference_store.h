#pragma once

#include <QCoroTask>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <deque>
#include <memory>
#include <optional>

class CredentialStore;

// The persistent preference store: a per-user settings file created owner-only.
// The login token is the exception: it rests in the OS credential store, is read
// once at start and kept in memory; with no store answering it lives for this
// run only. The credential entry belongs to its settings file, which names it
// by an id of its own: a fresh or deleted file has no token.
// Keys are the named constants of core/state/preference_keys.h. The store opens
// its file on first use; callers never open it themselves.
class PreferenceStore {
public:
    static PreferenceStore& instance();

    // Opens (creating owner-only) the settings file. False when it cannot be
    // used: start-up asks this once to replace an unusable file by a fresh one.
    bool open();
    bool isOpen() const { return m_settings != nullptr; }
    QString filePath() const;
    // Forgets the open file so the next open() starts from a fresh one.
    void close();
    // Deletes the settings file and the token entry it names (an unusable
    // store is replaced by a fresh one). False when the file could not be removed.
    bool deleteFile();

    // Reads the token from the credential store once; call before the first login check.
    QCoro::Task<void> loadSecrets();
    // False when no credential store answered: the token is kept for this run only.
    bool secretsPersist() const { return m_secretsPersist; }
    // True once every token change has reached the credential store.
    bool secretsSettled() const { return !m_draining && m_tokenChanges.empty(); }

    QVariant value(const QString& key) const;
    QString text(const QString& key) const;
    qint64 integer(const QString& key, qint64 fallback) const;
    bool boolean(const QString& key, bool fallback) const;
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Tests point the store at their own file and credential service.
    void useLocation(const QString& filePath, const QString& credentialService);

private:
    PreferenceStore();
    ~PreferenceStore();

    struct TokenChange {
        QString entry;
        std::optional<QString> token; // none: remove the entry
    };

    // The open settings file, opened on first use; nullptr when it cannot be used.
    QSettings* settings() const;
    CredentialStore& credentials();
    // The credential entry of the open file's token, made on first use; empty
    // when the file cannot be used.
    QString tokenEntry();
    // Keychain writes and removals run one after another, in call order, so a
    // quick login-logout never leaves the older value behind.
    void queueTokenChange(TokenChange change);
    QCoro::Task<void> drainTokenChanges();

    QString m_filePath;
    QString m_credentialService;
    // Opened lazily by reads too, hence mutable.
    mutable std::unique_ptr<QSettings> m_settings;
    std::shared_ptr<CredentialStore> m_credentials;
    std::deque<TokenChange> m_tokenChanges;
    bool m_draining = false;
    std::optional<QString> m_token;
    bool m_secretsPersist = true;
};

// The text stored under `key`, "" when nothing is stored.
QString getDataFromCache(const QString& key);
// Stores `value` under `key`; an empty key does nothing.
void saveDataFromCache(const QString& key, const QString& value);
