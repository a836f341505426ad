#pragma once

#include <QJsonValue>
#include <QString>

// The decoded JSON value of `text`; an empty map for an empty text or one that
// cannot be decoded (the latter is logged).
QJsonValue getJsonDecode(const QString& text);
