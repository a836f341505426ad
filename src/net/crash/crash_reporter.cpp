/*
 * Builds crash-report events as JSON and posts them without waiting. The capture methods start
 * from baseEvent, add their scrubbed texts and hand over to send, which drops the event if
 * reporting is disabled, sampled out or paused. The reply handler closes the loop: a 429 status
 * sets m_blockedUntil, which later sends check. Call init first, since until then the DSN is
 * invalid and events are dropped.
 */
#include "net/crash/crash_reporter.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>

#ifndef HALVANE_CRASH_DSN
#define HALVANE_CRASH_DSN ""
#endif

namespace {

constexpr int transferTimeoutMs = 10'000;
const QString sdkName = QStringLiteral("halvane.crash");

} // namespace

CrashReporter& CrashReporter::instance()
{
    // The application object becomes the parent and deletes the reporter, so the first call
    // belongs after QCoreApplication has been created.
    static CrashReporter* reporter = new CrashReporter(QCoreApplication::instance());
    return *reporter;
}

CrashReporter::CrashReporter(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    m_network->setTransferTimeout(transferTimeoutMs);
}

QString CrashReporter::configuredDsn()
{
    const QString fromEnvironment = qEnvironmentVariable("HALVANE_CRASH_DSN");
    return fromEnvironment.isEmpty() ? QStringLiteral(HALVANE_CRASH_DSN) : fromEnvironment;
}

void CrashReporter::init(const QString& dsn, const QString& release, double sampleRate)
{
    m_dsn = CrashDsn::parse(dsn);
    m_release = release;
    // Clamping keeps the rate a probability, so 1.7 acts as 1 and -0.5 as 0.
    m_sampleRate = std::clamp(sampleRate, 0.0, 1.0);
    // A pause imposed under the previous DSN must not hold back events for the new one.
    m_blockedUntil = QDateTime();
}

void CrashReporter::setScrubber(std::function<QString(const QString&)> scrubber)
{
    m_scrubber = std::move(scrubber);
}

QString CrashReporter::scrub(const QString& text) const
{
    // Without a scrubber the text goes out unchanged, so install one before the first capture.
    return m_scrubber ? m_scrubber(text) : text;
}

void CrashReporter::captureMessage(const QString& message, const QString& level)
{
    QJsonObject event = baseEvent(level);
    event.insert(QStringLiteral("message"), QJsonObject{{QStringLiteral("formatted"), scrub(message)}});
    send(event);
}

void CrashReporter::captureException(const QString& type, const QString& value)
{
    QJsonObject event = baseEvent(QStringLiteral("error"));
    const QJsonObject exception{{QStringLiteral("type"), scrub(type)}, {QStringLiteral("value"), scrub(value)}};
    event.insert(QStringLiteral("exception"), QJsonObject{{QStringLiteral("values"), QJsonArray{exception}}});
    send(event);
}

QJsonObject CrashReporter::baseEvent(const QString& level) const
{
    return QJsonObject{
        {QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::Id128)},
        {QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("platform"), QStringLiteral("native")},
        {QStringLiteral("level"), level},
        {QStringLiteral("logger"), QStringLiteral("halvane")},
        {QStringLiteral("release"), m_release},
        {QStringLiteral("sdk"),
         QJsonObject{{QStringLiteral("name"), sdkName},
                     {QStringLiteral("version"), QCoreApplication::applicationVersion()}}},
    };
}

bool CrashReporter::sampledOut() const
{
    // generateDouble yields values from 0 up to but excluding 1, so rate 0 drops every event. At
    // 0.25, a draw of 0.1 is sent and 0.7 is dropped. Rate 1 skips the draw.
    return m_sampleRate < 1.0 && QRandomGenerator::global()->generateDouble() >= m_sampleRate;
}

bool CrashReporter::rateLimited() const
{
    return m_blockedUntil.isValid() && QDateTime::currentDateTimeUtc() < m_blockedUntil;
}

void CrashReporter::noteRetryAfter(const QByteArray& header)
{
    bool ok = false;
    const double seconds = header.trimmed().toDouble(&ok);
    // Only a positive number of seconds is used: "2.5" pauses for 2500 ms. A missing header, zero
    // or the HTTP date form falls back to 60 seconds.
    m_blockedUntil = QDateTime::currentDateTimeUtc().addMSecs(qint64((ok && seconds > 0 ? seconds : 60.0) * 1000));
}

void CrashReporter::send(QJsonObject event)
{
    // Dropped events are neither queued nor retried, and delivered is not emitted for them.
    if (!enabled() || sampledOut() || rateLimited())
        return;
    QNetworkRequest request(m_dsn.storeUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QString auth = QStringLiteral("Sentry sentry_version=7, sentry_client=%1/%2, sentry_key=%3")
                             .arg(sdkName, QCoreApplication::applicationVersion(), m_dsn.publicKey);
    request.setRawHeader("X-Sentry-Auth", auth.toUtf8());
    QNetworkReply* reply = m_network->post(request, QJsonDocument(event).toJson(QJsonDocument::Compact));
    // Passing this as the context disconnects the handler if the reporter is destroyed first.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Without an HTTP response the attribute is an invalid QVariant, which toInt turns into 0.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 429)
            noteRetryAfter(reply->rawHeader("Retry-After"));
        Q_EMIT delivered(status);
    });
}
