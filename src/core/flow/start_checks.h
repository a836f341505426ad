#pragma once

#include <QJsonObject>
#include <QString>

// What a start request leads to, decided before anything is sent: the home
// card's main button and the zone page's "确定" run the same kind of checks,
// in their own order, and the screen then does exactly one thing.
struct StartStep {
    enum class Kind {
        Nothing,       // nothing to do (no zone chosen on the zone page, a start while preparing, no balance at all)
        OpenIdentity,  // ask the main frame for "openIdentity"
        NoZoneDialog,  // `NoZoneDialog`
        NoCoinDialog,  // `NoCoinDialog` with `message`; its charge button asks for "tocharge"
        NoApplyDialog, // `NoApplyDialog`: a resource is held in another zone
        WaitDialog,    // `WaitDialog` with `message` as its notice; its confirmation applies
        Launch,        // the scene's machine is ready: launch the streaming client
        Apply,         // apply for a resource
    };
    Kind kind = Kind::Nothing;
    QString title;   // of a dialog: "提醒" (the waiting dialog has its own)
    QString message; // of a dialog; the waiting dialog's notice text
};

namespace StartChecks {

// The home card's start (`startFlowFn`), in this order: real-name
// verification, a zone for the scene, the scene's state (ready: launch;
// applying or queued: nothing), coins for coin billing, minutes for time-card
// billing, then apply when the user holds nothing, else another zone is held.
// `shopOffered`: whether the client offers a store to charge in.
StartStep startFlowFn(const QJsonObject& user, const QJsonObject& entry, bool shopOffered);

// The zone page's confirmation (`surefn`), in this order: a selected zone,
// real-name verification, a resource held anywhere, coins, minutes, the
// zone's queue (wait dialog), then apply when any balance is left.
StartStep surefn(const QJsonObject& user, const QJsonObject& selected, const QString& useType, bool shopOffered);

// The low-balance message for a billing mode ("0" coins, "1" time card).
QString noCoinMessage(const QString& useType, bool shopOffered);

// The log line written with the apply report, from the home page and from the
// zone page.
QString homeApplyLogText(const QJsonObject& user);
QString regionApplyLogText(const QJsonObject& user, const QJsonObject& selected);

} // namespace StartChecks
