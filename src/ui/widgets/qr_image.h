#pragma once

#include <QImage>
#include <QString>

// The QR pictures the service sends as Base64 text. The format (PNG, JPEG,
// GIF, ...) is read from the bytes themselves, never assumed. A code is a few
// kilobytes and a few hundred pixels: the text and the decode are bounded well
// above that, and beyond the bounds there is no picture.
class QrImage {
public:
    // The longest Base64 text read.
    static constexpr qsizetype maxBase64Chars = 256 * 1024;
    // The longest side a code's picture may have.
    static constexpr int maxSide = 2048;

    // A null image for empty or over-long text, bytes that are no picture, or
    // a picture beyond the bounds.
    static QImage fromBase64(const QString& base64);
};
