// The update service's answer to the update check (the body of a 200), read
// through the request layer's plain GET and the self-update's decision.
#include "support/fuzz_app.h"
#include "support/loopback_service.h"

#include "net/update/file_downloader.h"
#include "net/update/self_update.h"

#include <QCoroTask>
#include <QUrl>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoopbackService& service = LoopbackService::start();
    service.answerWith(200, FuzzApp::bytes(data, size));
    SelfUpdate update;
    const std::optional<QString> url = QCoro::waitFor(update.checkUpdate(QStringLiteral("13800000000")));
    // An address the downloader would refuse is never offered.
    if (url && !FileDownloader::isAllowedUrl(QUrl(*url)))
        std::abort();
    return 0;
}
