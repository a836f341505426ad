#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// A JSON object that keeps its fields in insertion order. Report bodies and
// log maps are read by people and compared byte for byte by the reporting
// service, so the order of their fields is part of their format.
class OrderedJson {
public:
    OrderedJson() = default;
    OrderedJson(std::initializer_list<QPair<QString, QJsonValue>> fields);

    // Replaces the value in place when the key exists, else appends it.
    void insert(const QString& key, const QJsonValue& value);
    QJsonValue value(const QString& key) const;
    bool contains(const QString& key) const;
    const QList<QPair<QString, QJsonValue>>& fields() const { return m_fields; }

    // Compact JSON text; an undefined value is written as null.
    QByteArray toJson() const;
    QString toText() const { return QString::fromUtf8(toJson()); }

    // The compact JSON text of one value (object, array or scalar).
    static QByteArray encodeValue(const QJsonValue& value);

private:
    QList<QPair<QString, QJsonValue>> m_fields;
};
