/*
 * Replaces secret values with a mask throughout JSON data. The overloads recurse through objects
 * and arrays and ask isSecretField about each key, working on copies so the input stays intact.
 * hideSecretsInText parses a text first and falls back to a pattern when it isn't a JSON object or
 * array.
 */
#include "net/json/hidden_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

const QString& HiddenFields::mask()
{
    static const QString text = QStringLiteral("***");
    return text;
}

bool HiddenFields::isSecretField(const QString& key, const QJsonValue& value)
{
    // These two are hidden whatever their type, even when null or an object.
    if (key == QLatin1String("token") || key == QLatin1String("id_card"))
        return true;
    return key == QLatin1String("code") && !value.isDouble() && !value.isBool() && !value.isNull()
        && !value.isUndefined();
}

QJsonObject HiddenFields::hideSecrets(const QJsonObject& object)
{
    QJsonObject out;
    // The key is tested before descending, so a secret field that holds an object is masked whole.
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key(), isSecretField(it.key(), it.value()) ? QJsonValue(mask()) : hideSecrets(it.value()));
    return out;
}

QJsonValue HiddenFields::hideSecrets(const QJsonValue& value)
{
    if (value.isObject())
        return hideSecrets(value.toObject());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : value.toArray())
            out.append(hideSecrets(item));
        return out;
    }
    return value;
}

OrderedJson HiddenFields::hideSecrets(const OrderedJson& object)
{
    OrderedJson out;
    for (const auto& field : object.fields())
        out.insert(field.first,
                   isSecretField(field.first, field.second) ? QJsonValue(mask()) : hideSecrets(field.second));
    return out;
}

QString HiddenFields::hideSecretsInText(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Re-encoding is compact, so whitespace in the original text is not kept.
    if (error.error == QJsonParseError::NoError && doc.isObject())
        return QString::fromUtf8(QJsonDocument(hideSecrets(doc.object())).toJson(QJsonDocument::Compact));
    if (error.error == QJsonParseError::NoError && doc.isArray())
        return QString::fromUtf8(OrderedJson::encodeValue(hideSecrets(QJsonValue(doc.array()))));
    // Embedded JSON in free text: mask string values of the secret fields.
    static const QRegularExpression field(QStringLiteral(R"re(("(?:token|id_card|code)"\s*:\s*)"(?:[^"\\]|\\.)*")re"));
    QString out = text;
    // Group 1 keeps the name, colon and spacing: "code": "1234" becomes "code": "***", while
    // "code": 0 doesn't match because its value is unquoted.
    out.replace(field, QStringLiteral("\\1\"") + mask() + QStringLiteral("\""));
    return out;
}
