// The payload cipher's input: any text a caller hands it (invitation
// payloads carry text from the service and the user). What it gives back
// must decrypt, with the shared key, to exactly the text's UTF-8.
#include "support/fuzz_app.h"

#include "net/cipher/payload_cipher.h"

#include <QByteArray>

#include <openssl/evp.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr char testKey[] = "0123456789abcdef0123456789ABCDEF";

// What the service does: Base64 -> IV (16 bytes) + AES-256-CBC ciphertext.
std::optional<QByteArray> decrypt(const QString& token)
{
    const auto decoded = QByteArray::fromBase64Encoding(token.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < 32 || decoded.decoded.size() % 16 != 0)
        return std::nullopt;
    const QByteArray iv = decoded.decoded.left(16);
    const QByteArray cipher = decoded.decoded.mid(16);
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
    QByteArray plain(cipher.size() + 16, Qt::Uninitialized);
    int n = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    if (!ctx
        || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(testKey),
                              reinterpret_cast<const unsigned char*>(iv.constData()))
            != 1
        || EVP_DecryptUpdate(ctx.get(), out, &n, reinterpret_cast<const unsigned char*>(cipher.constData()),
                             int(cipher.size()))
            != 1
        || EVP_DecryptFinal_ex(ctx.get(), out + n, &last) != 1)
        return std::nullopt;
    plain.resize(n + last);
    return plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp::start();
    qputenv("HALVANE_PAYLOAD_KEY", QByteArray(testKey));
    const QString text = QString::fromUtf8(FuzzApp::bytes(data, size));
    const EncryptResult result = PayloadCipher::encrypt1(text);
    if (!result.ok() || decrypt(result.text) != std::optional<QByteArray>(text.toUtf8()))
        std::abort();
    return 0;
}
