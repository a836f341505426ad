/*
 * Decodes text by parsing it as the single element of an array; failures are logged and answered
 * with an empty object, so callers cannot tell them from a real "{}".
 */
#include "core/helpers/json_decode.h"

#include "core/log/log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QJsonValue getJsonDecode(const QString& text)
{
    if (text.isEmpty())
        return QJsonObject();
    // Wrapping lets scalars decode too, as a JSON codec would.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
    // The size test rejects text that is valid only inside the brackets, such as "1,2" with two
    // elements or blanks with none.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        Log::error(QStringLiteral("getJsonDecode:") + error.errorString() + QStringLiteral(", params:") + text);
        return QJsonObject();
    }
    return doc.array().at(0);
}
