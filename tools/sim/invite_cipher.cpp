/*
 * Encrypts and decrypts texts through OpenSSL's EVP calls. Both directions share run, which works
 * on raw bytes and reports a failure as an empty optional; decrypt and encrypt add the Base64, the
 * UTF-8 and the IV in front. The key is the only state, so calls don't depend on each other.
 */
#include "invite_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<QByteArray> run(bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& in)
{
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // EVP reads the key and IV through bare pointers, so their lengths must be checked first.
    if (!ctx || key.size() != 32 || iv.size() != 16)
        return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes when encrypting: 16 bytes in give 32 out, within the 48 reserved.
    QByteArray out(in.size() + 32, Qt::Uninitialized);
    int n1 = 0;
    int n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1)
        return std::nullopt;
    out.resize(n1 + n2);
    return out;
}

} // namespace

InviteCipher::InviteCipher(QByteArray key)
    : m_key(std::move(key))
{
}

std::optional<QString> InviteCipher::decrypt(const QString& base64) const
{
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The least is the IV plus one block, 16 + 16 = 32, since even an empty text is padded to a
    // full block.
    if (!decoded || decoded.decoded.size() < 32 || (decoded.decoded.size() - 16) % 16 != 0)
        return std::nullopt;
    const auto plain = run(false, m_key, decoded.decoded.left(16), decoded.decoded.mid(16));
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

QString InviteCipher::encrypt(const QString& plain) const
{
    QByteArray iv(16, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), 16);
    const auto ct = run(true, m_key, iv, plain.toUtf8());
    return ct ? QString::fromLatin1(QByteArray(iv + *ct).toBase64()) : QString();
}
