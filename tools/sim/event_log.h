#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What the simulator did, newest last: logins, kicks, pushes, payments, user
// events of the client, billing. Kept in memory for /sim/events and written
// to stderr unless quiet. Secrets (tokens, ID numbers) never go in here.
class EventLog {
public:
    explicit EventLog(bool quiet = false);

    void add(const QString& kind, const QJsonObject& details = {});
    void line(const QString& text) const; // stderr only
    QJsonArray all() const { return m_events; }
    QJsonArray since(qint64 seq) const;
    void clear() { m_events = {}; }

private:
    bool m_quiet;
    qint64 m_seq = 0;
    QJsonArray m_events;
};
