/*
 * Joins the four parts: uid 7, marker "|m|", time 1000 and code "ab" give "7|m|1000|ab".
 */
#include "core/activity/invite_payload.h"

namespace InvitePayload {

QString plaintext(qint64 uid, const QString& marker, qint64 epochMs, const QString& code)
{
    return QString::number(uid) + marker + QString::number(epochMs) + QLatin1Char('|') + code;
}

} // namespace InvitePayload
