/*
 * Turns the configured bit-rate list into pairs of label and value, and picks the value in force.
 * Each entry yields an option, even one that is not an object: it reads as an empty object and
 * gives two empty texts, so positions match those of the configuration.
 */
#include "core/settings/quality_options.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr qsizetype defaultIndex = 1;

} // namespace

QualityOptions::QualityOptions(const QJsonArray& bitRate)
{
    for (const QJsonValue& entry : bitRate) {
        const QJsonObject item = entry.toObject();
        m_options.append({textOf(item.value(QStringLiteral("name"))), textOf(item.value(QStringLiteral("value")))});
    }
}

QString QualityOptions::defaultValue() const
{
    // A list with one entry has size 1, which is not above defaultIndex, so it has no default.
    return m_options.size() > defaultIndex ? m_options.at(defaultIndex).value : QString();
}

QString QualityOptions::selected(const QString& stored) const
{
    return stored.isEmpty() ? defaultValue() : stored;
}

QString QualityOptions::textOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    // Fifteen significant digits keep 4500000 as it is; the usual six would turn it into
    // "4.5e+06".
    case QJsonValue::Double:
        // 720 reads "720", not "720.0".
        return QString::number(value.toDouble(), 'g', 15);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}
