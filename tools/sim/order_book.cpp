/*
 * Builds and changes recharge orders as plain JSON objects and keeps no state of its own. An order
 * starts in make, and paid or failed then return a changed copy, which the caller has to store.
 * Neither of the two looks at the present state, so payable or overdue has to be asked first.
 * failOverdue does both steps for a user's whole list and leaves saving to its caller.
 */
#include "order_book.h"

#include "sim_clock.h"
#include "user_record.h"

QJsonObject OrderBook::make(const QString& id, const QJsonObject& sku, qint64 createdEpochMs)
{
    // The grant is copied into the order, so a later change of the catalogue does not alter what
    // this order gives. Both payment times hold the placeholder until paid() fills them.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("sale_id"), sku.value(QStringLiteral("id"))},
                       {QStringLiteral("sale_name"), sku.value(QStringLiteral("name"))},
                       {QStringLiteral("state"), kWaiting},
                       {QStringLiteral("pay_type"), QStringLiteral("微信支付")},
                       {QStringLiteral("price"), sku.value(QStringLiteral("price")).toInteger()},
                       {QStringLiteral("order_time"), noTime()},
                       {QStringLiteral("sale_duration"), noTime()},
                       {QStringLiteral("create_ms"), createdEpochMs},
                       {QStringLiteral("grant"), grantFrom(sku)},
                       {QStringLiteral("update_time"), SimClock::text(createdEpochMs)}};
}

QJsonObject OrderBook::grantFrom(const QJsonObject& sku)
{
    // A missing validity counts as 720 hours, which is 30 days.
    return QJsonObject{{QStringLiteral("coin"), sku.value(QStringLiteral("coin")).toInteger()},
                       {QStringLiteral("minutes"), sku.value(QStringLiteral("minutes")).toInteger()},
                       {QStringLiteral("valid_hours"), sku.value(QStringLiteral("valid_hours")).toInteger(720)}};
}

QJsonObject OrderBook::paid(QJsonObject order, qint64 nowEpochMs)
{
    // A time card runs out after its validity; coins do not.
    const QJsonObject grant = grantOf(order);
    // The test is on the minutes because grantFrom writes valid_hours for coin items as well. A
    // card of 48 hours ends 48 * 3600 * 1000 = 172800000 ms after the payment; a grant without
    // minutes gets 0 hours and keeps the placeholder.
    const qint64 hours = grant.value(QStringLiteral("minutes")).toInteger() > 0
        ? grant.value(QStringLiteral("valid_hours")).toInteger(720)
        : 0;
    order.insert(QStringLiteral("state"), kPaid);
    order.insert(QStringLiteral("order_time"), SimClock::text(nowEpochMs));
    order.insert(QStringLiteral("sale_duration"),
                 hours > 0 ? SimClock::text(nowEpochMs + hours * 3600 * 1000) : noTime());
    order.insert(QStringLiteral("update_time"), SimClock::text(nowEpochMs));
    return order;
}

QJsonObject OrderBook::failed(QJsonObject order, qint64 nowEpochMs)
{
    order.insert(QStringLiteral("state"), kFailed);
    order.insert(QStringLiteral("update_time"), SimClock::text(nowEpochMs));
    return order;
}

bool OrderBook::payable(const QJsonObject& order)
{
    return order.value(QStringLiteral("state")).toInt() == kWaiting && order.contains(QStringLiteral("create_ms"));
}

bool OrderBook::overdue(const QJsonObject& order, qint64 nowEpochMs)
{
    // The limit itself is still in time: at 600000 ms after creation the order can be paid, at
    // 600001 ms it is overdue.
    return payable(order) && nowEpochMs - order.value(QStringLiteral("create_ms")).toInteger() > kPayWindowMs;
}

bool OrderBook::failOverdue(UserRecord& user, qint64 nowEpochMs)
{
    bool changed = false;
    for (qsizetype i = 0; i < user.orders.size(); ++i) {
        const QJsonObject o = user.orders.at(i).toObject();
        if (overdue(o, nowEpochMs)) {
            // The failure is dated to the end of the window, not to this call, so update_time is
            // the same however late the check runs. `o` is a copy, hence the write back into the
            // list.
            user.orders[i] = failed(o, o.value(QStringLiteral("create_ms")).toInteger() + kPayWindowMs);
            changed = true;
        }
    }
    return changed;
}

QJsonArray OrderBook::publicRows(const QJsonArray& orders)
{
    QJsonArray out;
    for (const auto& v : orders) {
        QJsonObject o = v.toObject();
        for (const char* k : {"create_ms", "sale_id", "grant"})
            o.remove(QLatin1String(k));
        out.append(o);
    }
    return out;
}
