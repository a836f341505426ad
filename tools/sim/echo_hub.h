#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class QWebSocket;
class QWebSocketServer;
struct SimContext;

// The zones' echo endpoints for the latency probe, one per zone and carrier:
// ws://127.0.0.1:<echo>/echo/<zone_id>/<operator>. Each answers every message
// after its round-trip delay, or misbehaves as configured: "first" answers
// only the first message, "silent" never answers, "refuse" closes at once.
class EchoHub : public QObject {
    Q_OBJECT
public:
    struct Behaviour {
        int rttMs = 20;
        QString mode = QStringLiteral("echo");
    };

    explicit EchoHub(SimContext& ctx, QObject* parent = nullptr);
    ~EchoHub() override;

    quint16 listen(quint16 port);
    QString urlFor(qint64 zoneId, int op) const;
    Behaviour behaviour(qint64 zoneId, int op) const;
    // Operator override; returns an error text on bad input.
    QString configure(const QJsonObject& args);
    void resetOverrides() { m_overrides.clear(); }
    QJsonArray endpoints() const;

private:
    void accept();
    static QString keyOf(qint64 zoneId, int op) { return QStringLiteral("%1/%2").arg(zoneId).arg(op); }

    SimContext& m_ctx;
    QWebSocketServer* m_server;
    QHash<QString, Behaviour> m_overrides;
};
