#pragma once

#include "core/log/crash_report_sink.h"
#include "net/crash/crash_dsn.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;

// A small client of the crash-report event protocol over HTTP. Events are
// posted in the background; nothing here blocks or fails its caller. An empty
// or invalid DSN switches it off. Start-up installs it as the crash-report
// sink of the layers below, and installs its scrubber.
class CrashReporter : public QObject, public CrashReportSink {
    Q_OBJECT
public:
    static CrashReporter& instance();

    explicit CrashReporter(QObject* parent = nullptr);

    void init(const QString& dsn, const QString& release, double sampleRate = 1.0);
    bool enabled() const { return m_dsn.isValid(); }

    void captureMessage(const QString& message, const QString& level = QStringLiteral("info")) override;
    void captureException(const QString& type, const QString& value);

    // Applied to every text that leaves in an event (hides secrets).
    void setScrubber(std::function<QString(const QString&)> scrubber);

    // The DSN of the build setting, overridden by HALVANE_CRASH_DSN when set.
    static QString configuredDsn();

Q_SIGNALS:
    // One event was answered (for tests and diagnostics): the HTTP status, or 0.
    void delivered(int httpStatus);

private:
    QJsonObject baseEvent(const QString& level) const;
    void send(QJsonObject event);
    bool sampledOut() const;
    bool rateLimited() const;
    void noteRetryAfter(const QByteArray& header);
    QString scrub(const QString& text) const;

    CrashDsn m_dsn;
    QString m_release;
    double m_sampleRate = 1.0;
    QDateTime m_blockedUntil;
    std::function<QString(const QString&)> m_scrubber;
    QNetworkAccessManager* m_network = nullptr;
};
