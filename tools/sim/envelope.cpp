/*
 * Turns an ApiResult into the answer object and numbers it with a process-wide counter plus a
 * random part.
 */
#include "envelope.h"

#include <QRandomGenerator>

#include <atomic>

QJsonObject Envelope::wrap(const ApiResult& result)
{
    // Failures keep their own msg, and their body goes out too.
    QJsonObject ret{{QStringLiteral("code"), result.code},
                    {QStringLiteral("msg"), result.code == RetCode::Ok ? QStringLiteral("success") : result.msg},
                    {QStringLiteral("request_id"), nextRequestId()}};
    return QJsonObject{{QStringLiteral("ret"), ret}, {QStringLiteral("body"), result.body}};
}

QString Envelope::nextRequestId()
{
    static std::atomic<quint64> counter{0};
    const quint64 n = ++counter;
    return QStringLiteral("korvi-%1-%2")
        .arg(n, 6, 10, QLatin1Char('0'))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}
