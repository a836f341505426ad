#pragma once

#include "core/flow/start_checks.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The home card's start, as the start checks decide it and as the home page
// carries it out: one set of rows for both. Each row fails exactly one check,
// in order; `user` is the user record, `entry` the card's scene entry (zone
// 101 is the page's zone of scene 1), `message` the dialog's text.
struct HomeStartRow {
    const char* name;
    QByteArray user;
    QByteArray entry;
    QString showShop;
    StartStep::Kind kind;
    QString message;
};

inline QList<HomeStartRow> homeStartRows()
{
    using Kind = StartStep::Kind;
    const QByteArray ok = R"({"is_real_name":1,"coin":10,"duration":5,"res_state":0,"zone_id":0})";
    const QString store = QStringLiteral("1");
    const QString noStore = QStringLiteral("0");
    return {
        {"not verified, even with a ready scene", R"({"is_real_name":0,"coin":10})", R"({"zone_id":101,"res_state":2})",
         store, Kind::OpenIdentity, QString()},
        {"no zone", ok, R"({"res_state":0})", store, Kind::NoZoneDialog, QStringLiteral("暂无配置区域,请联系管理员")},
        {"scene in use: launch", ok, R"({"zone_id":101,"res_state":2})", store, Kind::Launch, QString()},
        {"scene assigned: launch", ok, R"({"zone_id":101,"res_state":6})", store, Kind::Launch, QString()},
        {"scene queued: nothing", ok, R"({"zone_id":101,"res_state":4})", store, Kind::Nothing, QString()},
        {"scene applying: nothing", ok, R"({"zone_id":101,"res_state":1})", store, Kind::Nothing, QString()},
        {"no coins, store", R"({"coin":0,"duration":5,"res_state":0})", R"({"zone_id":101,"use_type":"0"})", store,
         Kind::NoCoinDialog, QStringLiteral("金币不足,请充值后再试!")},
        {"no coins, no store", R"({"coin":0,"duration":5})", R"({"zone_id":101})", noStore, Kind::NoCoinDialog,
         QStringLiteral("金币不足,请联系管理员充值后再试!")},
        {"no minutes, store", R"({"coin":9,"duration":0})", R"({"zone_id":101,"use_type":"1"})", store,
         Kind::NoCoinDialog, QStringLiteral("时长不足,请充值后再试!")},
        {"no minutes, no store", R"({"coin":9,"duration":0})", R"({"zone_id":101,"use_type":"1"})", noStore,
         Kind::NoCoinDialog, QStringLiteral("时长不足,请联系管理员充值后再试!")},
        {"no coins, time card with minutes: apply", R"({"coin":0,"duration":5,"res_state":0})",
         R"({"zone_id":101,"use_type":"1"})", store, Kind::Apply, QString()},
        {"free: apply", ok, R"({"zone_id":101,"use_type":"0"})", store, Kind::Apply, QString()},
        {"error state: apply", R"({"coin":3,"res_state":3,"zone_id":8})", R"({"zone_id":101,"use_type":"0"})", store,
         Kind::Apply, QString()},
        {"in use in another zone", R"({"coin":3,"res_state":2,"zone_id":8})", R"({"zone_id":101,"use_type":"0"})",
         store, Kind::NoApplyDialog, QStringLiteral("正在使用其他的区服,请先注销")},
    };
}
