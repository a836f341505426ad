/*
 * Turns order and spending records into the cell texts of two tables, and builds the request body
 * and the search condition that go with them. The cells are matched to the columns by position
 * alone: orderCells follows headerColumn and costCells follows costHColumn, so a column that is
 * added, removed or moved has to change in both lists. The class keeps no state besides the column
 * lists.
 */
#include "core/account/account_rows.h"

#include "core/helpers/amount_text.h"
#include "core/record/record_read.h"

namespace {

// Inclusive limit: a text of 6 characters gets no tool tip, one of 7 does.
constexpr int longestWithoutToolTip = 6;

QString text(const QJsonObject& record, const char* key)
{
    return readText(record, QLatin1String(key));
}

} // namespace

const QList<AccountRows::Column>& AccountRows::headerColumn()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const QList<Column> columns{
        {QStringLiteral("商品名称"), 3, Cell::plain}, {QStringLiteral("订单号"), 7, Cell::id, 140},
        {QStringLiteral("状态"), 3, Cell::state},     {QStringLiteral("支付方式"), 3, Cell::plain},
        {QStringLiteral("支付金额"), 2, Cell::plain}, {QStringLiteral("生效时间"), 5, Cell::plain},
        {QStringLiteral("失效时间"), 5, Cell::plain},
    };
    return columns;
}

const QList<AccountRows::Column>& AccountRows::costHColumn()
{
    static const QList<Column> columns{
        {QStringLiteral("使用订单编号"), 5, Cell::id, 120}, {QStringLiteral("使用区服"), 2, Cell::plain},
        {QStringLiteral("开始时间"), 5, Cell::plain},       {QStringLiteral("注销/结束时间"), 5, Cell::plain},
        {QStringLiteral("计费方式"), 3, Cell::plain},       {QStringLiteral("消费额度"), 3, Cell::plain},
    };
    return columns;
}

QStringList AccountRows::orderCells(const QJsonObject& order)
{
    // A state of 0 has no label of its own and ends in stateLabel's default.
    return {
        text(order, "sale_name"),
        text(order, "id"),
        stateLabel(readInt(order, QStringLiteral("state"), 0)),
        text(order, "pay_type"),
        fentoyuan(readInt(order, QStringLiteral("price"), 0)),
        timeText(text(order, "order_time")),
        timeText(text(order, "sale_duration")),
    };
}

QStringList AccountRows::costCells(const QJsonObject& cost)
{
    const QString zone = text(cost, "zone_name");
    // Only the zone gets a dash when it is empty; the other texts are passed on as they are.
    return {
        text(cost, "id"),
        zone.isEmpty() ? QStringLiteral("-") : zone,
        timeText(text(cost, "apply_time")),
        timeText(text(cost, "release_time")),
        text(cost, "pay_rule"),
        costAmount(readInt(cost, QStringLiteral("cost_type"), 0), readInt(cost, QStringLiteral("value"), 0)),
    };
}

QString AccountRows::stateLabel(qint64 state)
{
    switch (state) {
    case 1:
        return QStringLiteral("充值中");
    case 2:
        return QStringLiteral("充值完成");
    case 3:
        return QStringLiteral("支付失败");
    default:
        return QStringLiteral("未知状态");
    }
}

QString AccountRows::timeText(const QString& dateTime)
{
    // Matches the date anywhere in the text, so "1970-01-01 08:00:00" becomes a dash too, whatever
    // the hour. An empty text comes back empty.
    return dateTime.contains(QLatin1String("1970-01-01")) ? QStringLiteral("-") : dateTime;
}

QString AccountRows::costAmount(qint64 costType, qint64 value)
{
    return costType == 1 ? QString::number(value) + QStringLiteral(" 金币")
                         : QString::number(value) + QStringLiteral("分钟");
}

QJsonArray AccountRows::condList(const QString& searchText)
{
    if (searchText.isEmpty())
        return {};
    QJsonArray conditions;
    // The outer QString makes the sum a real string before it is appended, since with
    // QStringBuilder the plus yields a helper type. Searching "abc" gives
    // "detail_key__contains:abc".
    conditions.append(QString(QStringLiteral("detail_key__contains:") + searchText));
    return conditions;
}

QJsonObject AccountRows::accountBody()
{
    // One request with no paging: cards beyond the first 1000 are not asked for.
    return QJsonObject{
        {QStringLiteral("offset"), 0},
        {QStringLiteral("limit"), 1000},
        {QStringLiteral("order"), QStringLiteral("desc")},
        {QStringLiteral("sorts"), QStringLiteral("update_time")},
        {QStringLiteral("cond_list"), QJsonArray{}},
    };
}

bool AccountRows::wantsToolTip(const QString& text)
{
    // Characters as the reader counts them, not UTF-16 units.
    return text.toUcs4().size() > longestWithoutToolTip;
}
