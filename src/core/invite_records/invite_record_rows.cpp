/*
 * Supplies the table of invite records: columns() gives headings and widths, cells() the matching
 * texts. The two are linked only by position, so a column added to one needs its partner in the
 * other.
 */
#include "core/invite_records/invite_record_rows.h"

#include "core/record/record_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

// Any JSON value as a text: numbers in decimal, maps and lists as compact JSON.
QString prizeText(const QJsonValue& prize)
{
    if (prize.isObject())
        return QString::fromUtf8(QJsonDocument(prize.toObject()).toJson(QJsonDocument::Compact));
    if (prize.isArray())
        return QString::fromUtf8(QJsonDocument(prize.toArray()).toJson(QJsonDocument::Compact));
    // Wrapped in a one-field object because readText works on a record and a key, which gives
    // scalars the same conversion as the other cells.
    return readText(QJsonObject{{QStringLiteral("prize"), prize}}, QStringLiteral("prize"));
}

} // namespace

const QList<InviteRecordRows::Column>& InviteRecordRows::columns()
{
    // Built once on the first call, so the returned reference stays valid until the program ends.
    static const QList<Column> columns{
        {QStringLiteral("注册时间"), 180},
        {QStringLiteral("被邀请人"), 100},
        {QStringLiteral("邀请福利"), 100},
    };
    return columns;
}

QStringList InviteRecordRows::cells(const QJsonObject& record)
{
    // The order must follow columns(): time, invitee, prize.
    return {
        readText(record, QStringLiteral("invitee_register_time")),
        readText(record, QStringLiteral("invitee_name")),
        prizeText(record.value(QStringLiteral("invitee_prize"))),
    };
}
