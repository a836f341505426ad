/*
 * Splits a DSN into its public key and the URL that events are posted to, returning an invalid
 * CrashDsn when a part is missing.
 */
#include "net/crash/crash_dsn.h"

CrashDsn CrashDsn::parse(const QString& dsn)
{
    const QUrl url(dsn.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.userName().isEmpty() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    QString path = url.path();
    // The last segment is the project: "/sub/42" becomes "/sub/api/42/store/". An empty path or a
    // trailing slash leaves no project.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString project = path.mid(slash + 1);
    if (project.isEmpty())
        return {};
    const QString prefix = path.left(slash);
    QUrl store;
    store.setScheme(url.scheme());
    store.setHost(url.host());
    if (url.port() != -1)
        store.setPort(url.port());
    store.setPath(prefix + QLatin1String("/api/") + project + QLatin1String("/store/"));
    return {url.userName(), store};
}
