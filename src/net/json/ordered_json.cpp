/*
 * Stores fields in a plain list, so that toJson writes them in the order they were first inserted.
 * Lookups scan the list, and insert keeps each key unique.
 */
#include "net/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

OrderedJson::OrderedJson(std::initializer_list<QPair<QString, QJsonValue>> fields)
{
    // Going through insert means that a repeated key keeps its first position but takes the last
    // value.
    for (const auto& field : fields)
        insert(field.first, field.second);
}

void OrderedJson::insert(const QString& key, const QJsonValue& value)
{
    for (auto& field : m_fields) {
        if (field.first == key) {
            field.second = value;
            return;
        }
    }
    m_fields.append({key, value});
}

QJsonValue OrderedJson::value(const QString& key) const
{
    for (const auto& field : m_fields) {
        if (field.first == key)
            return field.second;
    }
    // Undefined tells a missing key apart from one stored as null.
    return QJsonValue(QJsonValue::Undefined);
}

bool OrderedJson::contains(const QString& key) const
{
    for (const auto& field : m_fields) {
        if (field.first == key)
            return true;
    }
    return false;
}

QByteArray OrderedJson::encodeValue(const QJsonValue& value)
{
    // QJsonDocument only writes objects and arrays: write a one-element array
    // and keep what is between its brackets.
    const QJsonValue written = value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
    const QByteArray array = QJsonDocument(QJsonArray{written}).toJson(QJsonDocument::Compact);
    // For null the array text is "[null]", 6 bytes; skipping 1 and taking 4 leaves "null".
    return array.mid(1, array.size() - 2);
}

QByteArray OrderedJson::toJson() const
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            out += ',';
        // Keys are encoded like values, so quotes and backslashes in them are escaped.
        out += encodeValue(m_fields[i].first);
        out += ':';
        out += encodeValue(m_fields[i].second);
    }
    out += '}';
    return out;
}
