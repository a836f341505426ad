// A frame of the push channel as the channel receives it (text) and decodes
// it once for every receiver.
#include "support/fuzz_app.h"

#include "core/record/record_read.h"
#include "net/push/push_event.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp::start();
    const QString frame = QString::fromUtf8(FuzzApp::bytes(data, size));
    const PushEvent event = PushEvent::decode(frame);
    // Receivers log the raw text whatever the kind, and only a malformed
    // frame carries an error.
    if (event.raw != frame || (event.kind == PushEvent::Kind::Malformed) == event.error.isEmpty())
        std::abort();
    readInt(event.message, QStringLiteral("type"), 0);
    readText(event.message, QStringLiteral("msg"));
    return 0;
}
