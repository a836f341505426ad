/*
 * Tests a variant for absence or empty text, looking inside a wrapped JSON value as well.
 */
#include "core/helpers/is_empty.h"

#include <QJsonValue>

bool isEmpty(const QVariant& value)
{
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return true;
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty();
    // A QJsonValue is a valid variant even when it holds null, so its content needs its own test.
    if (value.typeId() == QMetaType::QJsonValue) {
        const QJsonValue json = value.toJsonValue();
        return json.isNull() || json.isUndefined() || (json.isString() && json.toString().isEmpty());
    }
    return false;
}
