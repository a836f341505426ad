#pragma once

#include <QByteArray>
#include <QString>

// The outcome of encrypt1: the Base64 token, or the error text
// ("加密失败: " followed by the cause).
struct EncryptResult {
    QString text;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// AES-256-CBC with PKCS#7 padding and a fresh random IV per call; output is
// Base64(IV || ciphertext). The key is a 32-byte build setting shared with the
// server: the environment's HALVANE_PAYLOAD_KEY, else the value compiled in
// from the CMake cache setting of the same name. Never a literal here.
class PayloadCipher {
public:
    static EncryptResult encrypt1(const QString& text);
    // The configured key's bytes; empty when none is configured.
    static QByteArray key();
};

inline EncryptResult encrypt1(const QString& text)
{
    return PayloadCipher::encrypt1(text);
}
