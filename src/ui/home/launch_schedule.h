#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The one pending start of the streaming client, shared by the home card's
// reconnect and the queue panel's launches. A launch takes a ticket before it
// asks start_flow; ending the flow, logging out or a record that is no longer
// ready cancels every ticket and the pending start, so a late answer cannot
// start a streaming client for a released machine. When the delay is over,
// the start goes ahead only if the machine is still ready in its zone.
class LaunchSchedule : public QObject {
    Q_OBJECT
public:
    using Launch = std::function<void(const QJsonObject& startFlowBody)>;
    // Whether the machine in that zone is still the user's and ready.
    using StillWanted = std::function<bool(qint64 zoneId)>;

    LaunchSchedule(StillWanted stillWanted, QObject* parent);

    quint64 ticket() const { return m_generation; }
    bool isCurrent(quint64 ticket) const { return ticket == m_generation; }
    // Arms the start `delayMs` from now in place of a pending one. False, with
    // nothing armed, for a cancelled ticket or a machine no longer wanted.
    bool arm(quint64 ticket, qint64 zoneId, QJsonObject body, int delayMs, Launch launch);
    // Drops the pending start and every ticket handed out.
    void cancel(const QString& why);
    bool pending() const { return m_timer.isActive(); }

private:
    void fire();

    StillWanted m_stillWanted;
    QTimer m_timer;
    quint64 m_generation = 0;
    qint64 m_zoneId = 0;
    QJsonObject m_body;
    Launch m_launch;
};
