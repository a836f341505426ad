/*
 * Encodes the text with libqrencode and paints each dark module as a filled square.
 */
#include "ui/widgets/qr_code_drawing.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

QImage QrCodeDrawing::draw(const QString& text, int side, int quietModules)
{
    const QByteArray data = text.toUtf8();
    // The limit counts UTF-8 bytes, so Chinese text reaches it with fewer characters.
    if (data.isEmpty() || data.size() > maxBytes || side <= 0 || quietModules < 0)
        return {};
    // Version 0 lets the library choose the symbol size; the deleter frees the code on every
    // return.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(data.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};
    const int modules = code->width;
    // Rounded down: side 210 with 21 modules and 2 quiet ones gives 210 / 25 = 8 pixels, and an
    // offset of 21.
    const int module = side / (modules + 2 * quietModules);
    if (module < 1)
        return {};
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int offset = (side - modules * module) / 2;
    QPainter painter(&image);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // The low bit of each byte marks a dark module.
            if (code->data[y * modules + x] & 1)
                painter.fillRect(offset + x * module, offset + y * module, module, module, Qt::black);
        }
    }
    return image;
}
