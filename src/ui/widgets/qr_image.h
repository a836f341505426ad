#pragma once

#include <QImage>
#include <QString>

// The QR pictures the service sends as Base64 text. The format (PNG, JPEG,
// GIF, ...) is read from the bytes themselves, never assumed.
class QrImage {
public:
    // A null image for empty text or bytes that are no picture.
    static QImage fromBase64(const QString& base64);
};
