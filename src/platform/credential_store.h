#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The OS credential store (Credential Manager, Secret Service) through
// QtKeychain, with its insecure plain-file fallback switched off.
class CredentialStore {
public:
    explicit CredentialStore(QString service);

    // The stored secret; an empty optional when nothing is stored or no store
    // answers. `available()` tells the two apart after the call.
    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<bool> write(QString key, QString secret);
    QCoro::Task<bool> remove(QString key);

    bool available() const { return m_available; }

private:
    QString m_service;
    bool m_available = true;
};
