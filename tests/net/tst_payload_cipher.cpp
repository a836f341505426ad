/*
 * Checks the client's payload encryption by undoing it with OpenSSL directly, rather than with a
 * decrypt function of the client's own. Each test gets a new random key through the environment,
 * and encrypt1 has to use the key that is there when it is called. The round trip compares the
 * Base64 length and the decrypted text; the key tests remove or replace the key and look at the
 * error.
 */
#include "test_registry.h"

#include "net/cipher/payload_cipher.h"

#include <QRandomGenerator>
#include <QTest>

#include <openssl/evp.h>

#include <memory>

namespace {

// What the server does: Base64 -> IV (16 bytes) + AES-256-CBC ciphertext.
std::optional<QByteArray> serverDecrypt(const QString& token, const QByteArray& key)
{
    const auto decoded = QByteArray::fromBase64Encoding(token.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The IV takes 16 bytes and padding makes even an empty text fill one 16-byte block, so a
    // shorter input cannot be a payload.
    if (!decoded || decoded.decoded.size() < 32)
        return std::nullopt;
    const QByteArray iv = decoded.decoded.left(16);
    const QByteArray cipher = decoded.decoded.mid(16);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray plain(cipher.size() + 16, Qt::Uninitialized);
    int n = 0;
    int last = 0;
    // OpenSSL reads 32 bytes from here without being told a length, so the caller has to pass a
    // key of that size.
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v) != 1
        || EVP_DecryptUpdate(ctx.get(), out, &n, reinterpret_cast<const unsigned char*>(cipher.constData()),
                             int(cipher.size()))
            != 1
        || EVP_DecryptFinal_ex(ctx.get(), out + n, &last) != 1)
        return std::nullopt;
    // The last block is held back until the final call, which strips the padding: for 15 bytes of
    // text n is 0 and last is 15.
    plain.resize(n + last);
    return plain;
}

QByteArray randomKey()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key += alphabet[QRandomGenerator::global()->bounded(62)];
    return key;
}

} // namespace

class PayloadCipherTest : public QObject {
    Q_OBJECT
    QByteArray m_key;

private Q_SLOTS:
    void init()
    {
        m_key = randomKey();
        qputenv("HALVANE_PAYLOAD_KEY", m_key);
    }

    void cleanup() { qunsetenv("HALVANE_PAYLOAD_KEY"); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        // The length follows from the UTF-8 size: pad to the next full block, add 16 for the IV,
        // then count 4 characters for each 3 bytes begun. So 9 bytes become 16, 32 and 44
        // characters; 29 bytes become 32, 48 and 64.
        QTest::addColumn<int>("base64Length");
        QTest::newRow("empty: one padding block, 44 characters") << QString() << 44;
        QTest::newRow("short") << QStringLiteral("uid=10001") << 44;
        QTest::newRow("exactly one block gets a full extra block") << QStringLiteral("0123456789abcdef") << 64;
        QTest::newRow("Chinese text counts UTF-8 bytes") << QStringLiteral("邀请码LXZ888") << 44; // 15 bytes
        QTest::newRow("two blocks") << QStringLiteral("{\"uid\":10001,\"code\":\"LXZ888\"}") << 64;
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, base64Length);
        const EncryptResult first = encrypt1(text);
        const EncryptResult second = encrypt1(text);
        QVERIFY2(first.ok(), qPrintable(first.error));
        QCOMPARE(first.text.size(), base64Length);
        QVERIFY(first.text != second.text); // a fresh IV each call
        // An optional holding empty bytes differs from nullopt, so a failed decryption cannot pass
        // for the empty row.
        QCOMPARE(serverDecrypt(first.text, m_key), std::optional<QByteArray>(text.toUtf8()));
        QCOMPARE(serverDecrypt(second.text, m_key), std::optional<QByteArray>(text.toUtf8()));
    }

    void keyProblems_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no key") << QByteArray() << "no payload key is configured";
        QTest::newRow("key of 31 bytes") << QByteArray(31, 'k') << "must be 32 bytes";
    }

    void keyProblems()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, cause);
        if (key.isEmpty()) {
            qunsetenv("HALVANE_PAYLOAD_KEY");
            if (!PayloadCipher::key().isEmpty())
                QSKIP("this build has a payload key compiled in");
        } else {
            qputenv("HALVANE_PAYLOAD_KEY", key);
        }
        const EncryptResult result = encrypt1(QStringLiteral("x"));
        QVERIFY(!result.ok());
        QVERIFY(result.text.isEmpty());
        QVERIFY2(result.error.startsWith(QStringLiteral("加密失败: ")) && result.error.contains(cause),
                 qPrintable(result.error));
    }
};

HALVANE_TEST(PayloadCipherTest);
#include "tst_payload_cipher.moc"
