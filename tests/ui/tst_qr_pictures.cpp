#include "test_registry.h"

#include "hostile_pictures.h"
#include "ui/login/qr_square.h"
#include "ui/widgets/bing_wechat_dialog.h"
#include "ui/widgets/qr_image.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// A black 21 x 21 code in the given format, as Base64 (empty format: bytes
// that are no picture at all).
QString codeIn(const char* format)
{
    if (*format == '\0')
        return QString::fromLatin1(QByteArray("not a picture").toBase64());
    QImage image(21, 21, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return QString::fromLatin1(bytes.toBase64());
}

// The centre of the QR as the screen draws it, or an invalid colour when no
// picture is drawn.
QColor drawnCentre(const QString& consumer, const QString& base64)
{
    if (consumer == QLatin1String("login square")) {
        QrSquare square;
        square.setCode(base64, true);
        if (!square.hasImage())
            return {};
        return square.grab().toImage().pixelColor(QrSquare::side / 2, QrSquare::side / 2);
    }
    QWidget window;
    window.setFixedSize(1200, 700);
    auto* dialog = new BingWechatDialog(&window, base64, false);
    const QPixmap qr = dialog->findChild<QLabel*>(QStringLiteral("qr"))->pixmap();
    if (qr.isNull())
        return {};
    return qr.toImage().pixelColor(qr.width() / 2, qr.height() / 2);
}

} // namespace

// Both QR views read the picture's format from its bytes.
class QrPicturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codesOfAnyFormatAreDrawn_data()
    {
        QTest::addColumn<QString>("consumer");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("drawn");
        for (const char* consumer : {"login square", "binding dialog"}) {
            QTest::addRow("%s, PNG", consumer) << consumer << "PNG" << true;
            QTest::addRow("%s, JPEG", consumer) << consumer << "JPEG" << true;
            QTest::addRow("%s, no picture", consumer) << consumer << "" << false;
        }
    }
    void codesOfAnyFormatAreDrawn()
    {
        QFETCH(QString, consumer);
        QFETCH(QString, format);
        QFETCH(bool, drawn);
        const QColor centre = drawnCentre(consumer, codeIn(format.toLatin1().constData()));
        QCOMPARE(centre.isValid(), drawn);
        if (drawn)
            QVERIFY2(centre.lightness() < 40, qPrintable(centre.name()));
    }

    void hostileCodesGiveNoPicture_data()
    {
        using hostile_pictures::halves;
        using hostile_pictures::pngDeclaring;
        auto base64 = [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); };
        QTest::addColumn<QString>("base64");
        QTest::addColumn<QSize>("size");
        QTest::newRow("an ordinary code") << codeIn("PNG") << QSize(21, 21);
        QTest::newRow("a code behind over-long text")
            << codeIn("PNG") + QString(QrImage::maxBase64Chars, u'A') << QSize();
        QTest::newRow("1 x 100000") << base64(halves({1, 100000})) << QSize();
        QTest::newRow("3000 x 3000") << base64(halves({3000, 3000})) << QSize();
        QTest::newRow("declares 20000 x 20000") << base64(pngDeclaring({20000, 20000})) << QSize();
        QTest::newRow("declares 1000 x 1000, carries a row") << base64(pngDeclaring({1000, 1000})) << QSize();
        // Its frame passes the bounds; its screen, 32769 x 1, is what decodes.
        QTest::newRow("a GIF wider than its frame")
            << base64(QByteArray::fromHex("47494638396101800100800000000000ffffff21f90401000000002c00000000010001010002"
                                          "0144003b"))
            << QSize();
    }
    // A code is a small picture: text or a picture beyond the bounds gives
    // none (the views draw their empty square), an ordinary one decodes whole.
    void hostileCodesGiveNoPicture()
    {
        QFETCH(QString, base64);
        QFETCH(QSize, size);
        const QImage image = QrImage::fromBase64(base64);
        if (size.isValid())
            QCOMPARE(image.size(), size);
        else
            QVERIFY(image.isNull());
    }
};
HALVANE_TEST(QrPicturesTest);

#include "tst_qr_pictures.moc"
