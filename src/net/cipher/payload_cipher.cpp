/*
 * Encrypts a text into a Base64 token that carries its own IV. encrypt1 fetches the key, checks
 * it, draws an IV, runs OpenSSL and joins the parts; each failing step returns at once with an
 * empty text and a prefixed cause, so no partial token gets out.
 */
#include "net/cipher/payload_cipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#ifndef HALVANE_PAYLOAD_KEY
#define HALVANE_PAYLOAD_KEY ""
#endif

namespace {

constexpr int keyLength = 32;
constexpr int ivLength = 16;

QString failure(const QString& cause)
{
    return QStringLiteral("加密失败: ") + cause;
}

QString opensslError()
{
    // Takes the oldest entry off this thread's OpenSSL error queue; 0 means that the queue was
    // empty.
    const unsigned long code = ERR_get_error();
    if (code == 0)
        return QStringLiteral("OpenSSL error");
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace

QByteArray PayloadCipher::key()
{
    const QByteArray fromEnvironment = qgetenv("HALVANE_PAYLOAD_KEY");
    return fromEnvironment.isEmpty() ? QByteArray(HALVANE_PAYLOAD_KEY) : fromEnvironment;
}

EncryptResult PayloadCipher::encrypt1(const QString& text)
{
    const QByteArray secret = key();
    if (secret.isEmpty())
        return {{}, failure(QStringLiteral("no payload key is configured (HALVANE_PAYLOAD_KEY)"))};
    // The size counts bytes, not characters, and AES-256 reads exactly 32 from the raw pointer, so
    // a shorter key must not get past here.
    if (secret.size() != keyLength)
        return {{}, failure(QStringLiteral("the payload key must be 32 bytes, not %1").arg(secret.size()))};

    unsigned char iv[ivLength];
    if (RAND_bytes(iv, ivLength) != 1)
        return {{}, failure(opensslError())};

    const QByteArray plain = text.toUtf8();
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
    if (!ctx)
        return {{}, failure(opensslError())};
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(secret.constData());
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, keyBytes, iv) != 1)
        return {{}, failure(opensslError())};

    // Padding adds 1 to 16 bytes, so one extra block is always enough. A 20-byte text reserves 16
    // + 20 + 16 = 52 bytes, encrypts to 32, and is cut to 48 by the resize below.
    QByteArray out(ivLength + plain.size() + ivLength, Qt::Uninitialized);
    memcpy(out.data(), iv, ivLength);
    auto* cipherBytes = reinterpret_cast<unsigned char*>(out.data()) + ivLength;
    int written = 0;
    int finalWritten = 0;
    if (EVP_EncryptUpdate(ctx.get(), cipherBytes, &written, reinterpret_cast<const unsigned char*>(plain.constData()),
                          int(plain.size()))
            != 1
        || EVP_EncryptFinal_ex(ctx.get(), cipherBytes + written, &finalWritten) != 1)
        return {{}, failure(opensslError())};
    out.resize(ivLength + written + finalWritten);
    return {QString::fromLatin1(out.toBase64()), {}};
}
