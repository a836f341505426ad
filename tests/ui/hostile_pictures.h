#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QtEndian>

// Pictures as they might come from outside, hostile ones included: encoded
// from a QImage, or a PNG that only declares a size (a huge header and a tiny
// body, the cheapest way to ask a decoder for gigabytes).
namespace hostile_pictures {

// `size` in two halves, red and blue side by side, so a crop shows which part stayed.
inline QByteArray halves(QSize size, const char* format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A valid PNG header declaring `size` (8-bit RGB), followed by one compressed
// row's worth of data at most: the rest of the picture is missing.
inline QByteArray pngDeclaring(QSize size)
{
    QByteArray header = bigEndian(quint32(size.width())) + bigEndian(quint32(size.height()));
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // depth 8, RGB, deflate, no filter, no interlace
    // qCompress puts the length before the zlib stream.
    const QByteArray row = qCompress(QByteArray(64, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", row) + pngChunk("IEND", {});
}

} // namespace hostile_pictures
