#pragma once

#include <QString>

// Renders text as a QR code PNG and returns it as a data URL
// ("data:image/png;base64,..."), the form the login and binding codes use.
class QrImage {
public:
    static QString pngDataUrl(const QString& text, int moduleSize = 6);
};
