#include "core/flow/queue_launch_judge.h"

#include "core/flow/flow_rules.h"
#include "core/flow/res_state.h"
#include "core/record/record_read.h"

namespace {

const QString resStateKey = QStringLiteral("res_state");

// The zone of the machine: the new record's, else the one the previous record held.
QString zoneOf(const QJsonObject& previous, const QJsonObject& current)
{
    const QString zoneKey = QStringLiteral("zone_id");
    if (readInt(current, zoneKey, 0) > 0)
        return readText(current, zoneKey);
    if (readInt(previous, zoneKey, 0) > 0)
        return readText(previous, zoneKey);
    return QString();
}

QueueLaunchJudge::Judgement judge(QJsonObject previous, QJsonObject current)
{
    QueueLaunchJudge::Judgement result;
    if (readInt(current, resStateKey, resStateMap.free) == resStateNotLoaded)
        return result;
    // The first record after the panel was made only becomes the copy.
    if (readInt(previous, resStateKey, resStateMap.free) == resStateNotLoaded)
        return result;
    // A copy that names no zone at all is no user record yet (the login's
    // answer): a flow found running is never started again.
    if (readText(previous, QStringLiteral("zone_id")).isEmpty())
        return result;
    const QString zone = zoneOf(previous, current);
    result.from = readInt(previous, resStateKey, resStateMap.free);
    result.to = readInt(current, resStateKey, resStateMap.free);
    result.stateChanged = result.from != result.to;
    result.launch = !zone.isEmpty() && isStartFM(previous, current);
    result.zone = zone;
    return result;
}

} // namespace

QString QueueLaunchJudge::Judgement::stateChangeLogText() const
{
    return QStringLiteral("user res_state change ") + QString::number(from) + QStringLiteral("=>")
        + QString::number(to);
}

QueueLaunchJudge::Judgement QueueLaunchJudge::toJudgeLaunchFn(const QJsonObject& record)
{
    const Judgement result = judge(m_copy, record);
    m_copy = record;
    return result;
}
