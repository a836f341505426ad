#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>

// Paging and search of history lists: offset, limit, order ("desc"/"asc"),
// sorts (a field) and cond_list entries "field__contains:text"
// ("detail_key" searches every text field of a record).
class HistoryQuery {
public:
    static std::optional<HistoryQuery> from(const QJsonObject& body, QString* error);

    // Filters, sorts and cuts out one page; *total gets the number of matches.
    QJsonArray apply(const QJsonArray& records, qint64* total) const;

private:
    bool matches(const QJsonObject& record) const;
    qint64 m_offset = 0;
    qint64 m_limit = 10;
    bool m_descending = true;
    QString m_sortField;
    QList<QPair<QString, QString>> m_contains;
};
