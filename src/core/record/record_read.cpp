/*
 * Reads fields of JSON records whose values may arrive in different types. asInt and asText return
 * nothing for a value they cannot read, and the public readers turn that into the fallback. The
 * write-back readers also put the fallback into the caller's record, so a later read of the same
 * key finds it.
 */
#include "core/record/record_read.h"

#include <QJsonValue>

#include <cmath>
#include <optional>

namespace {

// A real outside qint64's range (1e300 is a valid JSON number) has no integer
// reading: converting it would be undefined.
std::optional<qint64> wholePartOf(double d)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    // 2^63 itself is refused because the largest qint64 is one less, while -2^63 still fits.
    if (!std::isfinite(d) || d >= limit || d < -limit)
        return std::nullopt;
    return qint64(d);
}

std::optional<qint64> asInt(const QJsonValue& value)
{
    if (value.isDouble())
        return wholePartOf(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        // Whole numbers were tried first, since a double loses digits beyond 2^53. Text such as
        // "12.7" gets here and is cut to 12.
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return wholePartOf(d);
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return std::nullopt;
}

std::optional<QString> asText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers go through qint64 to avoid an exponent: 4500000 stays "4500000", where the
        // six digits used below would give "4.5e+06".
        if (d == std::floor(d) && std::abs(d) < 9e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return std::nullopt;
}

} // namespace

bool hasKey(const QJsonObject& record, const QString& key)
{
    const QJsonValue v = record.value(key);
    return !v.isUndefined() && !v.isNull();
}

qint64 readInt(const QJsonObject& record, const QString& key, qint64 fallback)
{
    return asInt(record.value(key)).value_or(fallback);
}

QString readText(const QJsonObject& record, const QString& key, const QString& fallback)
{
    return asText(record.value(key)).value_or(fallback);
}

qint64 readIntWriteBack(QJsonObject& record, const QString& key, qint64 fallback)
{
    const std::optional<qint64> value = asInt(record.value(key));
    if (value)
        return *value;
    // Only a value that cannot be read is replaced; a readable "12" is returned as 12 and stays
    // text in the record.
    record.insert(key, double(fallback));
    return fallback;
}

QString readTextWriteBack(QJsonObject& record, const QString& key, const QString& fallback)
{
    const std::optional<QString> value = asText(record.value(key));
    if (value)
        return *value;
    record.insert(key, fallback);
    return fallback;
}
