/*
 * Encodes text as a QR code, paints it into a greyscale image in memory, and returns the PNG bytes
 * as base64 behind a data URL prefix.
 */
#include "qr_image.h"

#include <QBuffer>
#include <QImage>

#include <qrencode.h>

#include <memory>

QString QrImage::pngDataUrl(const QString& text, int moduleSize)
{
    const QByteArray data = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(data.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    // The encoder yields null when it fails, for example on text too long for a QR code; the
    // caller then gets an empty string.
    if (!code)
        return {};
    const int border = 4;
    // The border counts on both sides: 21 modules at size 6 give (21 + 8) * 6 = 174 pixels.
    const int side = (code->width + 2 * border) * moduleSize;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of a module's byte marks it dark; the other bits carry no colour.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < moduleSize; ++dy) {
                uchar* line = image.scanLine((y + border) * moduleSize + dy);
                for (int dx = 0; dx < moduleSize; ++dx)
                    line[(x + border) * moduleSize + dx] = 0;
            }
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
