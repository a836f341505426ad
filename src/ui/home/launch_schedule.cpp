/*
 * Keeps one delayed launch behind two guards: a generation number that outdates tickets, and a
 * readiness check made both when arming and when the timer fires.
 */
#include "ui/home/launch_schedule.h"

#include "core/log/log.h"

LaunchSchedule::LaunchSchedule(StillWanted stillWanted, QObject* parent)
    : QObject(parent)
    , m_stillWanted(std::move(stillWanted))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LaunchSchedule::fire);
}

bool LaunchSchedule::arm(quint64 ticket, qint64 zoneId, QJsonObject body, int delayMs, Launch launch)
{
    if (!isCurrent(ticket)) {
        Log::info(QStringLiteral("launch dropped: the flow ended while start_flow was asked"));
        return false;
    }
    if (m_stillWanted && !m_stillWanted(zoneId)) {
        Log::info(QStringLiteral("launch dropped: zone_id=") + QString::number(zoneId)
                  + QStringLiteral(" is not ready for this user"));
        return false;
    }
    m_zoneId = zoneId;
    m_body = std::move(body);
    m_launch = std::move(launch);
    // Starting a running timer restarts it, so the replaced launch never fires.
    m_timer.start(delayMs);
    return true;
}

void LaunchSchedule::cancel(const QString& why)
{
    // Advances even with no timer running, to catch launches still waiting for start_flow: a
    // ticket of 4 is refused once the generation is 5.
    ++m_generation;
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_body = QJsonObject();
    m_launch = nullptr;
    Log::info(QStringLiteral("pending launch cancelled: ") + why);
}

void LaunchSchedule::fire()
{
    // Both fields are emptied before the call, so a launch that arms a new start does not have it
    // wiped afterwards.
    const QJsonObject body = std::exchange(m_body, QJsonObject());
    const Launch launch = std::exchange(m_launch, nullptr);
    if (m_stillWanted && !m_stillWanted(m_zoneId)) {
        Log::info(QStringLiteral("launch dropped: zone_id=") + QString::number(m_zoneId)
                  + QStringLiteral(" is no longer ready"));
        return;
    }
    if (launch)
        launch(body);
}
