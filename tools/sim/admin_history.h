#pragma once

#include "envelope.h"

#include <QJsonObject>

struct SimContext;

// Rows the operator adds to a user's order or cost history, so the account
// page's tables and pages can show any case with real rows (POST /sim/history):
//   {"uid", "kind": "orders" | "costs", "count"?: 1 (up to 1000),
//    "row"?: {fields}, "replace"?: false}
// `row` sets any of the fields the client reads (orders: id, sale_name,
// state, pay_type, price, order_time, sale_duration; costs: id, zone_name,
// apply_time, release_time, pay_rule, cost_type, value); null leaves a field
// out. `replace` empties that history first. Added rows are the newest and
// show as given: an order added waiting is never paid or failed.
class AdminHistory {
public:
    explicit AdminHistory(SimContext& ctx);

    ApiResult add(const QJsonObject& args);

private:
    QJsonObject orderRow(qint64 nowEpochMs);
    QJsonObject costRow(qint64 nowEpochMs);
    static QString applyFields(QJsonObject& row, const QJsonObject& given, const QStringList& texts,
                               const QStringList& numbers);

    SimContext& m_ctx;
};
