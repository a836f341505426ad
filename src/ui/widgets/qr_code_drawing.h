#pragma once

#include <QImage>
#include <QString>

// Draws a text as a QR code (libqrencode), black modules on white, for codes
// the client makes itself (the payment code's URL). Each module is a whole
// number of pixels so the code stays sharp; the code sits centred in the
// square with a quiet zone of `quietModules` around it.
class QrCodeDrawing {
public:
    // The longest text drawn; a payment URL is far shorter.
    static constexpr qsizetype maxBytes = 1024;

    // A `side` x `side` picture; null for empty or over-long text, or a side
    // too small for one pixel per module.
    static QImage draw(const QString& text, int side, int quietModules = 2);
};
