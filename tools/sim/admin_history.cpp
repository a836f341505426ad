/*
 * Builds sample order or cost rows from a template, overlays the operator's fields and puts the
 * rows at the front of a user's stored history. add() first checks the user, kind and count, then
 * tries the field merge on an empty object. Only after both pass does it ask the state for row ids
 * and assign the new array to the user, so a refused request leaves the history as it was. The
 * commit and the log entry follow once the record holds the new rows.
 */
#include "admin_history.h"

#include "order_book.h"
#include "sim_clock.h"
#include "sim_context.h"

#include <QJsonArray>
#include <QStringList>

namespace {

// The refusal text in add() spells out 1000 itself, so both have to change together.
constexpr int kMostRows = 1000;
constexpr qint64 kHalfHourMs = 30 * 60 * 1000;

} // namespace

AdminHistory::AdminHistory(SimContext& ctx)
    : m_ctx(ctx)
{
}

// The id comes from the state on each call, so add() calls this once per row. update_time is in
// neither field list of add(), so the operator can't override it.
QJsonObject AdminHistory::orderRow(qint64 nowEpochMs)
{
    return QJsonObject{{QStringLiteral("id"), m_ctx.state.nextOrderId(nowEpochMs)},
                       {QStringLiteral("sale_name"), QStringLiteral("60金币")},
                       {QStringLiteral("state"), OrderBook::kPaid},
                       {QStringLiteral("pay_type"), QStringLiteral("微信支付")},
                       {QStringLiteral("price"), 600},
                       {QStringLiteral("order_time"), SimClock::text(nowEpochMs)},
                       {QStringLiteral("sale_duration"), OrderBook::noTime()},
                       {QStringLiteral("update_time"), SimClock::text(nowEpochMs)}};
}

// The defaults agree with each other: half an hour at 2 coins a minute is 30 * 2 = 60, the value
// below. Changing one of them means changing the others.
QJsonObject AdminHistory::costRow(qint64 nowEpochMs)
{
    return QJsonObject{{QStringLiteral("id"), m_ctx.state.nextCostId(nowEpochMs)},
                       {QStringLiteral("zone_name"), QStringLiteral("华东一区")},
                       {QStringLiteral("apply_time"), SimClock::text(nowEpochMs - kHalfHourMs)},
                       {QStringLiteral("release_time"), SimClock::text(nowEpochMs)},
                       {QStringLiteral("pay_rule"), QStringLiteral("2金币/1分钟")},
                       {QStringLiteral("cost_type"), 1},
                       {QStringLiteral("value"), 60},
                       {QStringLiteral("update_time"), SimClock::text(nowEpochMs)}};
}

// Puts the operator's fields into a row: texts as text, numbers as integers,
// null leaves the field out; any other field is refused.
QString AdminHistory::applyFields(QJsonObject& row, const QJsonObject& given, const QStringList& texts,
                                  const QStringList& numbers)
{
    // Stops at the first bad field, when earlier ones may already be in the row. That is why add()
    // tries an empty object first.
    for (auto it = given.begin(); it != given.end(); ++it) {
        const bool text = texts.contains(it.key());
        if (!text && !numbers.contains(it.key()))
            return QStringLiteral("row fields: ") + (texts + numbers).join(QStringLiteral(", "));
        const QJsonValue v = it.value();
        // Tested before the type, so null works for texts and numbers alike.
        if (v.isNull()) {
            row.remove(it.key());
            continue;
        }
        // toInteger() gives 0 for a fraction, so 2.5 compares unequal and is refused, while 600.0
        // passes.
        const bool fits = text ? v.isString() : v.isDouble() && v.toDouble() == double(v.toInteger());
        if (!fits)
            return QStringLiteral("%1 must be %2 (or null to leave it out)")
                .arg(it.key(), text ? QStringLiteral("a text") : QStringLiteral("an integer"));
        row.insert(it.key(), v);
    }
    return {};
}

ApiResult AdminHistory::add(const QJsonObject& args)
{
    UserRecord* u = m_ctx.state.user(args.value(QStringLiteral("uid")).toInteger());
    const QString kind = args.value(QStringLiteral("kind")).toString();
    // A missing, non-numeric or fractional count becomes 1; an explicit 0 is refused below.
    const int count = args.value(QStringLiteral("count")).toInt(1);
    if (!u || (kind != QLatin1String("orders") && kind != QLatin1String("costs")) || count < 1 || count > kMostRows)
        return ApiResult::fail(RetCode::BadRequest,
                               QStringLiteral("uid must name a user, kind is orders or costs, count 1 to 1000"));
    const bool orders = kind == QLatin1String("orders");
    const QJsonObject given = args.value(QStringLiteral("row")).toObject();
    const QStringList texts = orders
        ? QStringList{QStringLiteral("id"), QStringLiteral("sale_name"), QStringLiteral("pay_type"),
                      QStringLiteral("order_time"), QStringLiteral("sale_duration")}
        : QStringList{QStringLiteral("id"), QStringLiteral("zone_name"), QStringLiteral("apply_time"),
                      QStringLiteral("release_time"), QStringLiteral("pay_rule")};
    const QStringList numbers = orders ? QStringList{QStringLiteral("state"), QStringLiteral("price")}
                                       : QStringList{QStringLiteral("cost_type"), QStringLiteral("value")};
    // Whether the merge fails depends on the given fields and the lists, not on the row, so the
    // loop below can ignore the result.
    QJsonObject probe;
    const QString error = applyFields(probe, given, texts, numbers);
    if (!error.isEmpty())
        return ApiResult::fail(RetCode::BadRequest, error);
    QJsonArray rows = args.value(QStringLiteral("replace")).toBool() ? QJsonArray() : (orders ? u->orders : u->costs);
    const qint64 now = m_ctx.nowEpochMs();
    for (int i = 0; i < count; ++i) {
        QJsonObject row = orders ? orderRow(now) : costRow(now);
        applyFields(row, given, texts, numbers);
        // The last row built ends up first. A given id is repeated on each row: count 3 makes
        // three rows with that id.
        rows.prepend(row);
    }
    (orders ? u->orders : u->costs) = rows;
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("operator_history"),
                  {{QStringLiteral("uid"), u->uid}, {QStringLiteral("kind"), kind}, {QStringLiteral("added"), count}});
    return ApiResult::ok({{QStringLiteral("total"), int(rows.size())}});
}
