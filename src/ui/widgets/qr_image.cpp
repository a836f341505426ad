#include "ui/widgets/qr_image.h"

#include <QBuffer>
#include <QImageReader>

QImage QrImage::fromBase64(const QString& base64)
{
    if (base64.isEmpty())
        return {};
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}
