/*
 * Turns a user record into display texts and fills gaps in that same record on the way, so the
 * caller's object may differ afterwards.
 */
#include "ui/column/user_card_fields.h"

#include "core/flow/flow_rules.h"
#include "core/helpers/amount_text.h"
#include "core/helpers/time_text.h"
#include "core/record/record_keys.h"
#include "core/record/record_read.h"

namespace {

const QString headerurlKey = QStringLiteral("headerurl");

// With no name in the record the phone stands in, or "-" without either. The result is stored as
// the name, so a later read finds it there.
QString shownName(QJsonObject& record)
{
    QString name = readText(record, RecordKey::name);
    if (!hasKey(record, RecordKey::name)) {
        name = readTextWriteBack(record, RecordKey::phone, QStringLiteral("-"));
        record.insert(RecordKey::name, name);
    }
    return name;
}

qint64 minutes(QJsonObject& record)
{
    // -1 is the service's "no time" and shows as none; it stays in the record.
    if (readInt(record, RecordKey::duration, 0) == -1)
        return 0;
    return readIntWriteBack(record, RecordKey::duration, 0);
}

} // namespace

UserCardFields UserCardFields::read(QJsonObject& record)
{
    UserCardFields fields;
    fields.headerUrl = readTextWriteBack(record, headerurlKey, QString());
    fields.coinText = formatNumberWithComma(readIntWriteBack(record, RecordKey::coin, 0));
    fields.timeText = formatSeconds2(minutes(record));
    fields.name = shownName(record);
    fields.uid = readText(record, RecordKey::uid);
    // Runs after the write-backs and so sees their defaults, but a duration of -1 is still -1
    // here.
    fields.warn = isWarnTips(record);
    return fields;
}
