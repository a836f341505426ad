/*
 * Supplies the toasts, kill reasons, log lines and report names used around launching the
 * streaming client, and checks whether an answer names a machine. The home and queue log lines
 * share balanceAndZone() and differ only in their start and end. No state is kept.
 */
#include "core/flow/launch_texts.h"

#include "core/record/record_read.h"

namespace {

// Coin 5, duration 10 and zone 7 give "===>coin:5 duration:10  zone_id=7", with two spaces before
// the zone.
QString balanceAndZone(const QJsonObject& user)
{
    return QStringLiteral("===>coin:") + readText(user, QStringLiteral("coin")) + QStringLiteral(" duration:")
        + readText(user, QStringLiteral("duration")) + QStringLiteral("  zone_id=")
        + readText(user, QStringLiteral("zone_id"));
}

} // namespace

namespace LaunchTexts {

bool hasMachine(const QJsonObject& startFlowBody)
{
    // A missing address and an empty one count alike as no machine.
    return !readText(startFlowBody, QStringLiteral("resource_ipv4_address")).isEmpty();
}

QString noMachineToast()
{
    return QStringLiteral("云电脑IP申请异常,请重新连接");
}

QString connectingToast()
{
    return QStringLiteral("正在为您连接云电脑,请稍候");
}

QString noMessageServerToast()
{
    return QStringLiteral("本地通信服务未就绪,无法启动云电脑,请稍后重新连接或重启客户端");
}

QString homeKillReason()
{
    return QStringLiteral("kill Fennimar.exe - homepage");
}

QString queueKillReason()
{
    return QStringLiteral("kill Fennimar.exe: queue-launchAgain");
}

QString homeLaunchLogText(const QJsonObject& user)
{
    return QStringLiteral("start flow") + balanceAndZone(user) + QStringLiteral(" at homepage");
}

QString queueLaunchLogText(QueueLaunchMode mode, const QJsonObject& copy)
{
    // This line carries no place at its end, unlike the home page's. Its start must agree with the
    // name chosen in queueLaunchReportName(), as both go into the same report.
    const QString start = mode == QueueLaunchMode::Automatic ? QStringLiteral("start flow")
                                                             : QStringLiteral("again start flow");
    return start + balanceAndZone(copy);
}

QString queueLaunchReportName(QueueLaunchMode mode)
{
    return mode == QueueLaunchMode::Automatic ? QStringLiteral("STARTFLOW") : QStringLiteral("STARTFLOWAGAIN");
}

} // namespace LaunchTexts
