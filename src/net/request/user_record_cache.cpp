/*
 * Remembers the last user record, tells whether a new one differs from it in res_state or
 * queue_no, and builds the log map for such a change.
 */
#include "net/request/user_record_cache.h"

bool UserRecordCache::replace(const QJsonObject& record)
{
    const auto same = [&](const char* key) {
        return m_record.value(QLatin1String(key)) == record.value(QLatin1String(key));
    };
    // A key absent from both records compares equal, so a first record carrying neither key counts
    // as unchanged.
    const bool changed = !(same("res_state") && same("queue_no"));
    m_record = record;
    return changed;
}

OrderedJson UserRecordCache::changeLine(const QJsonValue& requestId, const QJsonObject& record)
{
    return OrderedJson{
        {QStringLiteral("request_id"), requestId},
        {QStringLiteral("coin"), record.value(QStringLiteral("coin"))},
        {QStringLiteral("zone_id"), record.value(QStringLiteral("zone_id"))},
        {QStringLiteral("queue_no"), record.value(QStringLiteral("queue_no"))},
        {QStringLiteral("res_state"), record.value(QStringLiteral("res_state"))},
        {QStringLiteral("duration"), record.value(QStringLiteral("duration"))},
    };
}
