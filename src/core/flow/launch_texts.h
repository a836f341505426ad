#pragma once

#include <QJsonObject>
#include <QString>

// What launching the streaming client says and waits, from the home card's
// "重新连接" and from the queue panel.
namespace LaunchTexts {

// The shared throttle's lock time of a launch click.
inline constexpr int launchLockMs = 2000;
// A reconnect kills the running streaming client and starts the new one this
// much later; the queue panel's automatic launch starts at once.
inline constexpr int relaunchDelayMs = 1500;
inline constexpr int automaticLaunchDelayMs = 0;
// How long the "connecting" toast stays.
inline constexpr int connectingToastMs = 6000;

// The queue panel's two launches.
enum class QueueLaunchMode {
    Automatic, // "0": the machine just became ready
    Reconnect, // "1": the "重新连接" button
};

// start_flow's answer names a machine to connect to.
bool hasMachine(const QJsonObject& startFlowBody);

QString noMachineToast();  // "云电脑IP申请异常,请重新连接"
QString connectingToast(); // "正在为您连接云电脑,请稍候"
// The streaming client cannot start: the local message server it talks to is
// not running. "重新连接" tries again.
QString noMessageServerToast();

// The kill before a relaunch: "kill Fennimar.exe - homepage" and
// "kill Fennimar.exe: queue-launchAgain".
QString homeKillReason();
QString queueKillReason();

// The log line written with the launch's flow report (STARTFLOWAGAIN on the
// home page; STARTFLOW or STARTFLOWAGAIN on the queue panel by mode).
QString homeLaunchLogText(const QJsonObject& user);
QString queueLaunchLogText(QueueLaunchMode mode, const QJsonObject& copy);
QString queueLaunchReportName(QueueLaunchMode mode);

} // namespace LaunchTexts
