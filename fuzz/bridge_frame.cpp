// A frame the streaming client sends to the native message bridge, entering
// where the native library's receive callback hands it over (a C string) and
// handled on the bridge's thread. Heartbeats are echoed: with no library to
// echo through, the bridge logs that and goes on.
#include "support/fuzz_app.h"

#include "stream/dll_message.h"
#include "stream/fm_callbacks.h"

#include <QCoreApplication>
#include <QDir>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApp::start();
    DllMessage::instance().setLibraryPath(QDir(FuzzApp::folder()).filePath(QStringLiteral("no-such-library.so")));
    const std::string text(reinterpret_cast<const char*>(data), size);
    fmRecvFmMsg(text.c_str());
    QCoreApplication::sendPostedEvents();
    return 0;
}
