#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The texts of the flow's dialogs that depend on a record: the end dialog
// (`LogoutDialog`) of the home card and of the queue panel, and the waiting
// dialog (`WaitDialog`) before joining a zone's queue.
namespace FlowDialogTexts {

// What one variant of the end dialog does besides its texts.
struct LogoutDialogVariant {
    int lockMs;         // the shared throttle's lock time for "确定"
    QString killReason; // logged when the streaming client is killed after the release
    QString place;      // ends the log text
};
LogoutDialogVariant homeVariant();
LogoutDialogVariant queueVariant();

// The end dialog for a resource state.
struct EndFlowDialog {
    QString title;   // "确定结束本次服务" in use, else "提醒"
    QString text;    // what ending does in that state
    QString logText; // written with the ENDFLOW report after the release
    QString zone;    // the zone to release, as the record holds it (empty when missing)
};

// The message for a state: 6 and 1 "确定取消申请资源?", 4 "确定取消区服排队?",
// 2 the settlement notice, any other (or none) "确定取消操作吗".
QString endFlowText(std::optional<qint64> state);
QString endFlowTitle(std::optional<qint64> state);

// The home card's end dialog; missing fields are left empty in the log text.
EndFlowDialog homeEndFlow(const QJsonObject& user);

// The queue panel's end dialog, from its record copy. None when the copy has no
// integer `zone_id`: there is nothing to release.
std::optional<EndFlowDialog> queueEndFlow(const QJsonObject& copy);

// Said when a release failed and the machine may still be held.
QString releaseFailedToast();

// What a logout or a window close that could not end the held machine asks.
enum class EndFailedPurpose { Logout, Close };
struct EndFailedTexts {
    QString title;
    QString body;
    QString goOn;  // logs out or closes anyway
    QString retry; // ends again
};
EndFailedTexts endFailed(EndFailedPurpose purpose);

// The waiting dialog's zone line: `name` + "(" + carrier label + ")"; the
// carrier code may be a number or a text, an unknown one gives an empty label.
QString waitZoneText(const QJsonObject& zone);
// Its delay: `delay_time` + " ms" (the values that are not delays show as numbers).
QString waitDelayText(const QJsonObject& zone);
// Its position: the zone's `queue_no` + 1 (joining puts the user behind them).
QString waitPositionText(const QJsonObject& zone);

} // namespace FlowDialogTexts
