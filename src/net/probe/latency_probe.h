#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebSocket>

#include <functional>

// Called with (id, delay, zone); delay is whole milliseconds or one of the
// values that are not delays (core/flow/delay_style.h).
using ProbeCallback = std::function<void(const QString& id, int delay, const QJsonObject& zone)>;

// A monotonic time in nanoseconds; the probe only takes differences of it.
using ProbeClock = std::function<qint64()>;

// One latency measurement against a zone's echo endpoint: one connection,
// seven replies; the first only shows that the echo works, the next five are
// timed, the seventh ends it. The result is half the fastest round trip.
// No first reply within the time-out reports 99999; a late echo may still
// measure. Whatever the echo does, the probe ends (closes and deletes itself)
// once it has heard nothing for a whole time-out, so no connection outlives
// an echo that went quiet.
class LatencyProbe : public QObject {
    Q_OBJECT
public:
    static constexpr int timeoutMs = 5000;
    // Probes started together open their connections spread over this many
    // milliseconds, so a hundred of them never hold up the event loop at once.
    static constexpr int openSpreadMs = 40;

    // The callback runs only while `context` lives (a null context: always).
    // Round trips are timed on `clock`; without one, on the system's steady clock.
    LatencyProbe(QString id, QJsonObject zone, QObject* context, ProbeCallback callback,
                 int timeout = LatencyProbe::timeoutMs, ProbeClock clock = {});

    void start(const QUrl& address);

private:
    void open(const QUrl& address);
    void onConnected();
    void onMessage();
    void onTimeout();
    void onDisconnected();
    void finish(int delay);
    void end();
    void sendProbe();
    void report(int delay);

    QString m_id;
    QJsonObject m_zone;
    QPointer<QObject> m_context;
    bool m_guarded;
    ProbeCallback m_callback;
    QWebSocket* m_socket = nullptr;
    QTimer m_timeout;
    ProbeClock m_clock;
    qint64 m_lastSendNs = 0;
    qint64 m_fastestNs = -1;
    int m_replyCount = 0;
    bool m_timedOut = false;
};

// The probe address with the probe's query: "flow_id" (id + "-" + six random
// letters or digits) and "X-Real_IP"; values are percent-encoded.
QUrl probeAddress(const QString& rttWsUrl, const QString& id);

// Starts a probe and returns at once. An empty address answers 99998 at once
// without any traffic. Returns false, calling nothing, when the address is not
// a ws:// or wss:// address (the caller logs it).
bool testSdWs(const QString& rttWsUrl, const QString& id, const QJsonObject& zone, QObject* context,
              ProbeCallback callback, int timeout = LatencyProbe::timeoutMs);

// `length` signs drawn uniformly from the 62 letters and digits.
QString generateRandomString(int length = 6);
