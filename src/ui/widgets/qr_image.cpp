/*
 * Checks the text's length before decoding it, then has the picture decoded at its own size.
 */
#include "ui/widgets/qr_image.h"

#include "ui/widgets/picture_decoder.h"

QImage QrImage::fromBase64(const QString& base64)
{
    if (base64.isEmpty() || base64.size() > maxBase64Chars)
        return {};
    return PictureDecoder::decode(QByteArray::fromBase64(base64.toLatin1()), QSize(), maxSide);
}
