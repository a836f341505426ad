// The QR pictures the service sends as Base64 text, read into an image
// within the code's bounds (and the decoder's allocation bound).
#include "support/allocation_watch.h"
#include "support/fuzz_app.h"

#include "ui/widgets/picture_decoder.h"
#include "ui/widgets/qr_image.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t allocationBound = size_t(PictureDecoder::maxDecodedMiB) * 1024 * 1024 + 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp::start(FuzzApp::Kind::Gui);
    PictureDecoder::limitAllocations();
    const QString text = QString::fromLatin1(FuzzApp::bytes(data, size));
    const AllocationWatch watch(allocationBound);
    const QImage image = QrImage::fromBase64(text);
    if (!image.isNull() && std::max(image.width(), image.height()) > QrImage::maxSide)
        std::abort();
    return 0;
}
