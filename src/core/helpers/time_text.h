#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Minutes as "N分钟" ("0分钟" for none).
QString formatSeconds2(qint64 minutes);

// Whole days from `now` until the given date-time, any fraction counting as a
// day; "0" for the empty text or a time already past. Empty for a text that
// is not a date-time (the caller's operation fails).
std::optional<QString> formatDate(const QString& dateTime, const QDateTime& now = QDateTime::currentDateTime());
