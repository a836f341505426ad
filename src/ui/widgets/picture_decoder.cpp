#include "ui/widgets/picture_decoder.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 bytesPerPixel = 4;
constexpr qint64 mebibyte = 1024 * 1024;

} // namespace

void PictureDecoder::limitAllocations()
{
    // The limit is Qt's, process-wide: written once, so no decode on a pool
    // thread ever reads it while it changes.
    [[maybe_unused]] static const bool limited = [] {
        QImageReader::setAllocationLimit(maxDecodedMiB);
        return true;
    }();
}

bool PictureDecoder::fitsDecodeLimit(QSize size)
{
    return qint64(size.width()) * size.height() * bytesPerPixel <= qint64(maxDecodedMiB) * mebibyte;
}

bool PictureDecoder::withinBounds(QSize source, int maxSide)
{
    if (source.isEmpty())
        return false;
    const int longSide = std::max(source.width(), source.height());
    const int shortSide = std::min(source.width(), source.height());
    return longSide <= maxSide && longSide <= qint64(shortSide) * maxAspect && fitsDecodeLimit(source);
}

QRect PictureDecoder::drawnPart(QSize source, QSize drawn)
{
    const double scale = std::max(double(drawn.width()) / source.width(), double(drawn.height()) / source.height());
    const int width = std::clamp(int(std::lround(drawn.width() / scale)), 1, source.width());
    const int height = std::clamp(int(std::lround(drawn.height() / scale)), 1, source.height());
    return {(source.width() - width) / 2, (source.height() - height) / 2, width, height};
}

QImage PictureDecoder::decode(const QByteArray& bytes, QSize drawn, int maxSide)
{
    limitAllocations();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The size the picture declares is all that is known before decoding: a
    // picture that declares none cannot be bounded.
    const QSize source = reader.size();
    if (!withinBounds(source, maxSide))
        return {};
    if (!drawn.isEmpty()) {
        if (!fitsDecodeLimit(drawn))
            return {};
        // Clip and scale apply before the picture is turned upright.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize stored = turned ? drawn.transposed() : drawn;
        reader.setClipRect(drawnPart(source, stored));
        reader.setScaledSize(stored);
        return reader.read();
    }
    // What a picture declares is not always what it decodes to (a GIF's
    // screen can be wider than its frames): the result is held to the bounds too.
    QImage image = reader.read();
    if (!image.isNull() && !withinBounds(image.size(), maxSide))
        return {};
    return image;
}
