#pragma once

#include <QJsonObject>
#include <QString>

// One spending record: a session in a zone from apply to release, paid in
// coins (`cost_type` 1) or time-card minutes (2).
class CostRow {
public:
    static QJsonObject make(const QString& id, const QJsonObject& zone, int useType, qint64 value, qint64 applyEpochMs,
                            qint64 releaseEpochMs);
    static QString payRule(const QJsonObject& zone, int useType);
};
