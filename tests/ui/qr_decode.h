#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <zbar.h>

#include <vector>

namespace qr_decode {

// The texts of every QR code zbar finds in `picture` (read back to check what
// a drawn code says).
inline QStringList decodeQr(const QImage& picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    // zbar wants the rows back to back; a QImage pads them to four bytes.
    std::vector<unsigned char> pixels(std::size_t(gray.width()) * std::size_t(gray.height()));
    for (int y = 0; y < gray.height(); ++y)
        std::copy_n(gray.constScanLine(y), gray.width(), pixels.begin() + std::ptrdiff_t(y) * gray.width());
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image image(unsigned(gray.width()), unsigned(gray.height()), "Y800", pixels.data(), pixels.size());
    scanner.scan(image);
    QStringList texts;
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol)
        texts << QString::fromStdString(symbol->get_data());
    // The image does not own the pixels.
    image.set_data(nullptr, 0);
    return texts;
}

} // namespace qr_decode

using qr_decode::decodeQr;
