#pragma once

#include <QString>

// Report bodies carry the sending time; these replace the clock values by
// fixed words (after checking their form) so the rest compares byte for byte.
QString withoutClock(QString body);
// The flow report body for ENDFLOW as the flow analytics expect it, with the
// clock values replaced as withoutClock does.
QString flowBody(const QString& flowId, const QString& userId, const QString& desc);
// The event report body (with its CRLF), clock values replaced.
QString eventBody(const QString& version, qint64 uid, const QString& machineId, const QString& flowId,
                  const QString& phone, const QString& customParams);
