#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The server side of the payload cipher: Base64 of a 16-byte IV followed by
// AES-256-CBC ciphertext with PKCS#7 padding, under the shared 32-byte key.
class InviteCipher {
public:
    explicit InviteCipher(QByteArray key);

    std::optional<QString> decrypt(const QString& base64) const;
    QString encrypt(const QString& plain) const; // for tests and the operator page

private:
    QByteArray m_key;
};
