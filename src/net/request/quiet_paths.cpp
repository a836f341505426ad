/*
 * Holds a fixed list of request paths and tells whether a given path is one of them.
 */
#include "net/request/quiet_paths.h"

const QStringList& QuietPaths::all()
{
    // Built on the first call and then shared; the language guarantees that this happens once,
    // even with several threads.
    static const QStringList paths{
        QStringLiteral("/v1/korvi/client/getwxqrcode"),
        QStringLiteral("/v1/korvi/client/orderhistory"),
        QStringLiteral("/v1/korvi/client/costhistory"),
        QStringLiteral("/v1/korvi/client/zonelist"),
        QStringLiteral("/v1/korvi/client/mall"),
        QStringLiteral("/v1/korvi/client/getuserinfo"),
        QStringLiteral("/v1/korvi/client/account"),
        QStringLiteral("/v1/korvi/client/getcaptcha"),
        QStringLiteral("/v1/korvi/client/checkcaptcha"),
        QStringLiteral("/v1/korvi/client/cdkey"),
        QStringLiteral("/v1/korvi/client/verified_idcard"),
        QStringLiteral("/v1/korvi/client/kickuser"),
        QStringLiteral("/v1/korvi/client/checkwxqrcodeinfo"),
        QStringLiteral("/v1/korvi/client/getcheckinlist"),
        QStringLiteral("/v1/korvi/client/bannerlist"),
        QStringLiteral("/v1/korvi/client/nativeprepay"),
        QStringLiteral("/v1/korvi/client/checkinprize"),
        QStringLiteral("/v1/korvi/client/userconfig"),
        QStringLiteral("/v1/korvi/client/bizscenelist"),
        QStringLiteral("/v1/korvi/client/getinvitecode"),
    };
    return paths;
}

// Compares whole strings, case included. "/v1/korvi/client/mall" is found, but the same path with
// "?page=2" behind it or a host in front is not, and that call is then traced and crash-reported
// like an ordinary one.
bool QuietPaths::contains(const QString& path)
{
    return all().contains(path);
}
