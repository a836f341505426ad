/*
 * Loads the two agreement addresses with one retry, and decides which addresses may be opened in a
 * browser.
 */
#include "core/login/protocol_urls.h"

#include "core/config/client_config.h"
#include "core/log/log.h"

#include <QUrl>

namespace {

ProtocolUrls urlsOf(const ConfigInfo& info)
{
    return {info.user_protocol_url.toString(), info.privacy_protocol_url.toString()};
}

} // namespace

QCoro::Task<ProtocolUrls> loadProtocolUrls(ClientConfig& config)
{
    std::optional<ConfigInfo> info = co_await config.getConfigInfo();
    if (!info) {
        // The error is read before the retry, so the log line tells of the first failure.
        Log::error(QStringLiteral("setUserConfig err ") + config.lastError());
        info = co_await config.getConfigInfo();
    }
    // When the retry fails too, both addresses are empty and bothEmpty() is true.
    co_return info ? urlsOf(*info) : ProtocolUrls{};
}

bool isBrowsableUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
