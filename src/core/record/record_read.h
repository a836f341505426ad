#pragma once

#include <QJsonObject>
#include <QString>

// Typed reads of server records with a default. The one place that decides how
// a number sent as text ("12") or as a real (12.0) is read.

qint64 readInt(const QJsonObject& record, const QString& key, qint64 fallback);
QString readText(const QJsonObject& record, const QString& key, const QString& fallback = QString());
bool hasKey(const QJsonObject& record, const QString& key);

// Readers documented to write their default back into the caller's copy.
qint64 readIntWriteBack(QJsonObject& record, const QString& key, qint64 fallback);
QString readTextWriteBack(QJsonObject& record, const QString& key, const QString& fallback);
