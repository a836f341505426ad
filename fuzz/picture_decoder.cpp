// Picture bytes as the picture fetcher hands them to the decoder (banners
// and covers from the network, drawn at a fixed size) and as a whole picture
// (the size the picture declares). Whatever the bytes declare, no single
// allocation may exceed the decoder's bound, and no image beyond it comes out.
#include "support/allocation_watch.h"
#include "support/fuzz_app.h"

#include "ui/widgets/picture_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t mebibyte = 1024 * 1024;
// The decoded image's bound, and a little for the allocator's own header.
constexpr size_t allocationBound = size_t(PictureDecoder::maxDecodedMiB) * mebibyte + 64 * 1024;

void checkWithinBounds(const QImage& image, int maxSide)
{
    if (image.isNull())
        return;
    if (std::max(image.width(), image.height()) > maxSide || size_t(image.sizeInBytes()) > allocationBound) {
        std::fprintf(stderr, "PictureDecoder: a %dx%d image (%lld bytes) came out, the side bound is %d\n",
                     image.width(), image.height(), qlonglong(image.sizeInBytes()), maxSide);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp::start(FuzzApp::Kind::Gui);
    PictureDecoder::limitAllocations();
    const QByteArray bytes = FuzzApp::bytes(data, size);
    const AllocationWatch watch(allocationBound);
    checkWithinBounds(PictureDecoder::decode(bytes, QSize()), PictureDecoder::maxSourceSide);
    const QSize banner(880, 300);
    const QImage drawn = PictureDecoder::decode(bytes, banner);
    checkWithinBounds(drawn, std::max(banner.width(), banner.height()));
    return 0;
}
