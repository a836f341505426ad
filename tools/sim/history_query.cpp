/*
 * Parses the paging, order and search fields of a request and applies them to a list of records.
 * from rejects bad values with an error text, so apply can rely on a positive limit and a
 * non-negative offset. apply filters and sorts before it cuts the page, so the total covers all
 * matches.
 */
#include "history_query.h"

#include <algorithm>

std::optional<HistoryQuery> HistoryQuery::from(const QJsonObject& body, QString* error)
{
    HistoryQuery q;
    const QJsonValue offset = body.value(QStringLiteral("offset"));
    const QJsonValue limit = body.value(QStringLiteral("limit"));
    // An absent value gets its default; any other non-number, null included, is an error.
    if ((!offset.isUndefined() && !offset.isDouble()) || (!limit.isUndefined() && !limit.isDouble())) {
        *error = QStringLiteral("分页参数错误");
        return std::nullopt;
    }
    q.m_offset = offset.toInteger(0);
    q.m_limit = limit.toInteger(10);
    if (q.m_offset < 0 || q.m_limit <= 0 || q.m_limit > 1000) {
        *error = QStringLiteral("分页参数错误");
        return std::nullopt;
    }
    q.m_descending = body.value(QStringLiteral("order")).toString(QStringLiteral("desc")) != QLatin1String("asc");
    q.m_sortField = body.value(QStringLiteral("sorts")).toString();
    const QJsonValue conds = body.value(QStringLiteral("cond_list"));
    if (!conds.isUndefined() && !conds.isNull() && !conds.isArray()) {
        *error = QStringLiteral("查询条件错误");
        return std::nullopt;
    }
    for (const auto& c : conds.toArray()) {
        const QString text = c.toString();
        const qsizetype sep = text.indexOf(QLatin1String("__contains:"));
        // Catches both a missing separator (-1) and an empty field name (0).
        if (sep <= 0) {
            *error = QStringLiteral("查询条件错误");
            return std::nullopt;
        }
        // sizeof counts the terminating zero, hence the - 1: "name__contains:ab" has sep 4, and
        // the text starts at 4 + 11 = 15.
        q.m_contains.append({text.left(sep), text.mid(sep + int(sizeof("__contains:")) - 1)});
    }
    return q;
}

bool HistoryQuery::matches(const QJsonObject& record) const
{
    // All conditions must hold. An absent field reads as empty text, which only an empty needle
    // matches.
    for (const auto& [field, needle] : m_contains) {
        bool hit = false;
        if (field == QLatin1String("detail_key")) {
            for (const auto& v : record)
                hit = hit || v.toVariant().toString().contains(needle, Qt::CaseInsensitive);
        } else {
            hit = record.value(field).toVariant().toString().contains(needle, Qt::CaseInsensitive);
        }
        if (!hit)
            return false;
    }
    return true;
}

QJsonArray HistoryQuery::apply(const QJsonArray& records, qint64* total) const
{
    QList<QJsonObject> hits;
    for (const auto& v : records)
        if (matches(v.toObject()))
            hits.append(v.toObject());
    // Records are stored newest first; "update_time" and unknown fields keep that order.
    const QString field = m_sortField == QLatin1String("update_time") ? QString() : m_sortField;
    if (!field.isEmpty() && !hits.isEmpty() && hits.first().contains(field)) {
        std::stable_sort(hits.begin(), hits.end(), [&](const QJsonObject& a, const QJsonObject& b) {
            // Compares as text, so "9" ranks above "10".
            return a.value(field).toVariant().toString() > b.value(field).toVariant().toString();
        });
    }
    // Reverses ties as well, so equal values come oldest first in ascending order.
    if (!m_descending)
        std::reverse(hits.begin(), hits.end());
    *total = hits.size();
    QJsonArray page;
    // 25 hits with offset 20 and limit 10 give the last five; an offset past the end gives an
    // empty page.
    for (qint64 i = m_offset; i < hits.size() && i < m_offset + m_limit; ++i)
        page.append(hits.at(i));
    return page;
}
