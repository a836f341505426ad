/*
 * Turns short endpoint names into server paths. The table is built once, on the first call to
 * apiPaths, and apiPath scans it from the top. The result is only a path: the caller puts the
 * server address in front, as getUpdateInfo does with config->server_url, and adds any query.
 */
#include "net/api/api_paths.h"

const QList<QPair<QString, QString>>& apiPaths()
{
    // The names are lookup keys and can't be derived from the paths: start_flow leads to
    // queryresource and create_qr to nativeprepay. Callers must use the exact spelling found here.
    // check_update lives under another prefix than the other entries, and websocket already ends
    // in "?uid=", so the value has to be appended straight after it.
    static const QList<QPair<QString, QString>> paths{
        {QStringLiteral("login"), QStringLiteral("/v1/korvi/client/login")},
        {QStringLiteral("getwxqrcode"), QStringLiteral("/v1/korvi/client/getwxqrcode")},
        {QStringLiteral("getcaptcha"), QStringLiteral("/v1/korvi/client/getcaptcha")},
        {QStringLiteral("checkcaptcha"), QStringLiteral("/v1/korvi/client/checkcaptcha")},
        {QStringLiteral("verified_idcard"), QStringLiteral("/v1/korvi/client/verified_idcard")},
        {QStringLiteral("get_user_info"), QStringLiteral("/v1/korvi/client/getuserinfo")},
        {QStringLiteral("get_mall"), QStringLiteral("/v1/korvi/client/mall")},
        {QStringLiteral("zorelist"), QStringLiteral("/v1/korvi/client/zonelist")},
        {QStringLiteral("order_history"), QStringLiteral("/v1/korvi/client/orderhistory")},
        {QStringLiteral("cost_history"), QStringLiteral("/v1/korvi/client/costhistory")},
        {QStringLiteral("apply_resources"), QStringLiteral("/v1/korvi/client/applyresource")},
        {QStringLiteral("start_flow"), QStringLiteral("/v1/korvi/client/queryresource")},
        {QStringLiteral("end_flow"), QStringLiteral("/v1/korvi/client/releaseresource")},
        {QStringLiteral("create_qr"), QStringLiteral("/v1/korvi/client/nativeprepay")},
        {QStringLiteral("rename"), QStringLiteral("/v1/korvi/client/rename")},
        {QStringLiteral("logout"), QStringLiteral("/v1/korvi/client/logout")},
        {QStringLiteral("account"), QStringLiteral("/v1/korvi/client/account")},
        {QStringLiteral("check_update"), QStringLiteral("/v1/apk-config-manager/upgrade/info")},
        {QStringLiteral("websocket"), QStringLiteral("/v1/korvi/clientws/ws?uid=")},
        {QStringLiteral("cdkey"), QStringLiteral("/v1/korvi/client/cdkey")},
        {QStringLiteral("userevent"), QStringLiteral("/v1/korvi/client/userevent")},
        {QStringLiteral("kickuser"), QStringLiteral("/v1/korvi/client/kickuser")},
        {QStringLiteral("checkwxqrcodeinfo"), QStringLiteral("/v1/korvi/client/checkwxqrcodeinfo")},
        {QStringLiteral("checklogin"), QStringLiteral("/v1/korvi/client/checklogin")},
        {QStringLiteral("getcheckinlist"), QStringLiteral("/v1/korvi/client/getcheckinlist")},
        {QStringLiteral("checkinprize"), QStringLiteral("/v1/korvi/client/checkinprize")},
        {QStringLiteral("userconfig"), QStringLiteral("/v1/korvi/client/userconfig")},
        {QStringLiteral("bannerlist"), QStringLiteral("/v1/korvi/client/bannerlist")},
        {QStringLiteral("bizscenelist"), QStringLiteral("/v1/korvi/client/bizscenelist")},
        {QStringLiteral("getinvitecode"), QStringLiteral("/v1/korvi/client/getinvitecode")},
        {QStringLiteral("checkinvitecode"), QStringLiteral("/v1/korvi/client/checkinvitecode")},
        {QStringLiteral("getinviterecord"), QStringLiteral("/v1/korvi/client/getinviterecord")},
    };
    // The table is static and const, so callers may hold on to the reference without copying the
    // list.
    return paths;
}

QString apiPath(const QString& name)
{
    // The comparison is case-sensitive and the first match wins, so a second entry with the same
    // name would never be reached.
    for (const auto& entry : apiPaths()) {
        if (entry.first == name)
            return entry.second;
    }
    // An unknown name raises no error: joined to a server address, the empty path leaves just that
    // address.
    return QString();
}
