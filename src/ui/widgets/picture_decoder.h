#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

// Decodes pictures that come from outside (the network, the service's Base64
// codes) within fixed bounds, so no picture can make the client allocate or
// work beyond them: beyond a bound the picture is a failed one (null). Safe off
// the event loop's thread.
class PictureDecoder {
public:
    // The longest side a source picture may declare.
    static constexpr int maxSourceSide = 8192;
    // How many times longer than its short side a picture's long side may be.
    static constexpr int maxAspect = 20;
    // The most one decoded image may take, in MiB (also Qt's allocation limit
    // for every image reader of the process).
    static constexpr int maxDecodedMiB = 64;

    // Decodes `bytes` cropped to fill `drawn` (keeps the middle), reading only
    // the part of the source that is drawn; an empty `drawn` keeps the source's
    // size. A source whose longest side exceeds `maxSide`, or any other bound,
    // gives a null image, as do bytes that are no picture.
    static QImage decode(const QByteArray& bytes, QSize drawn, int maxSide = maxSourceSide);

    // Sets Qt's process-wide allocation limit for image readers to
    // `maxDecodedMiB`, once; call it on the UI thread before the first decode.
    static void limitAllocations();

private:
    // The middle part of a `source`-sized picture that, scaled, fills `drawn`.
    static QRect drawnPart(QSize source, QSize drawn);
    static bool withinBounds(QSize source, int maxSide);
    static bool fitsDecodeLimit(QSize size);
};
