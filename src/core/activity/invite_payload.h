#pragma once

#include <QString>

// The plaintext that the invitation check sends encrypted: the user's uid,
// the fixed marker (whose outer "|" separate it from uid and time), the time
// in milliseconds since 1970 UTC, "|" and the typed code. It must never be
// logged.
namespace InvitePayload {

QString plaintext(qint64 uid, const QString& marker, qint64 epochMs, const QString& code);

} // namespace InvitePayload
