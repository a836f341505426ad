/*
 * Turns store calls into changes of a user's orders, cards and coins, and into the lists a client
 * shows. An order starts out waiting in nativeprepay(), and pay() later finds it, credits what it
 * grants and marks it paid. Exchange codes go through the same credit() step. The records live in
 * the shared context, so the methods here work on references into it. Those that answer a client
 * or a payment commit after their last change, while credit() and failOverdueOrders() leave that
 * to their callers.
 */
#include "store_service.h"

#include "history_query.h"
#include "order_book.h"
#include "sim_context.h"

#include <QDateTime>

namespace {

// Copies a fixed choice of fields, so whatever else the catalogue keeps on an item stays out of
// the answer. A new field reaches clients only once it is named here.
QJsonObject publicSku(const QJsonObject& sku)
{
    QJsonObject out;
    // A key the item lacks gives an undefined value, which insert() does not store, so it stays
    // absent instead of turning into null.
    for (const char* k : {"id", "type", "name", "desc", "price", "origin_price", "mark"})
        out.insert(QLatin1String(k), sku.value(QLatin1String(k)));
    // The mark is text in every answer: a missing, null or numeric one becomes an empty text.
    if (!out.value(QStringLiteral("mark")).isString())
        out.insert(QStringLiteral("mark"), QString());
    return out;
}

} // namespace

StoreService::StoreService(SimContext& ctx)
    : m_ctx(ctx)
{
}

ApiResult StoreService::mall(const ApiCall&)
{
    const QJsonObject mall = m_ctx.offers.mall();
    QJsonArray list;
    for (const auto& v : mall.value(QStringLiteral("sku_list")).toArray())
        list.append(publicSku(v.toObject()));
    return ApiResult::ok(
        {{QStringLiteral("sku_list"), list}, {QStringLiteral("tips"), mall.value(QStringLiteral("tips")).toString()}});
}

ApiResult StoreService::nativeprepay(const ApiCall& call)
{
    // The raw JSON value is handed over, so the lookup decides how a number or a text matches an
    // item.
    const QJsonObject sku = m_ctx.offers.sku(call.body.value(QStringLiteral("sale_id")));
    if (sku.isEmpty())
        return ApiResult::fail(RetCode::Goods, QStringLiteral("商品不存在或已下架"));
    // Relies on call.uid naming an existing user; the other calls that look up a user by uid do
    // the same.
    UserRecord& u = *m_ctx.state.user(call.uid);
    const qint64 now = m_ctx.nowEpochMs();
    const QString id = m_ctx.state.nextOrderId(now);
    // Prepending keeps the orders newest first, which pay() needs to pick the newest waiting one
    // when it gets no order id.
    u.orders.prepend(OrderBook::make(id, sku, now));
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("order_created"), {{QStringLiteral("uid"), u.uid}, {QStringLiteral("order_id"), id}});
    // The order id doubles as the code inside the payment link, so a link can be traced back to
    // its order.
    return ApiResult::ok({{QStringLiteral("wx_code_url"), QString(QStringLiteral("weixin://wxpay/bizpayurl?pr=") + id)},
                          {QStringLiteral("order_id"), id}});
}

// Adds coins and, for positive minutes, one time card. With coin 100 and minutes 60 the user gains
// 100 coins and a 60 minute card, valid for 720 hours (30 days) unless the grant says otherwise. A
// missing amount counts as 0. The caller has to commit.
void StoreService::credit(UserRecord& u, const QJsonObject& grant, const QString& cardName)
{
    u.coin += grant.value(QStringLiteral("coin")).toInteger();
    const qint64 minutes = grant.value(QStringLiteral("minutes")).toInteger();
    if (minutes > 0)
        u.addCard(cardName, minutes, grant.value(QStringLiteral("valid_hours")).toInteger(720), m_ctx.nowEpochMs());
}

// Walks the users and their orders and settles the first match, so each call handles at most one
// order. With both arguments the order must belong to that user. With neither, the first payable
// order of the first user who has one is taken.
ApiResult StoreService::pay(const QJsonObject& args)
{
    const QString orderId = args.value(QStringLiteral("order_id")).toString();
    const qint64 uid = args.value(QStringLiteral("uid")).toInteger();
    const qint64 now = m_ctx.nowEpochMs();
    for (auto& u : m_ctx.state.users()) {
        if (uid > 0 && u.uid != uid)
            continue;
        for (qsizetype i = 0; i < u.orders.size(); ++i) {
            QJsonObject o = u.orders.at(i).toObject();
            // A given id matches an order in whatever status, so one that is no longer waiting
            // gets its own refusal below instead of "not found". Without an id only payable orders
            // count.
            const bool wanted = orderId.isEmpty() ? OrderBook::payable(o)
                                                  : o.value(QStringLiteral("id")).toString() == orderId;
            if (!wanted)
                continue;
            // Checked before payable(), so an order past its window is failed and stored here even
            // if failOverdueOrders() has not run yet.
            if (OrderBook::overdue(o, now)) {
                u.orders[i] = OrderBook::failed(o, now);
                m_ctx.commit();
                return ApiResult::fail(RetCode::Goods, QStringLiteral("订单已过期"));
            }
            // Only an order found by id can stop here, as the search without one has already asked
            // payable(). It keeps an order that is not waiting from being credited.
            if (!OrderBook::payable(o))
                return ApiResult::fail(RetCode::Goods, QStringLiteral("订单不是待支付状态"));
            // What the item gave when it was ordered (orders of older state
            // files carry no grant: the catalogue's item then).
            if (OrderBook::grantOf(o).isEmpty())
                o.insert(QStringLiteral("grant"),
                         OrderBook::grantFrom(m_ctx.offers.sku(o.value(QStringLiteral("sale_id")))));
            // Credit and the paid mark both come before the single commit, so they are recorded
            // together. The order is a copy and must be written back into the array.
            credit(u, OrderBook::grantOf(o), o.value(QStringLiteral("sale_name")).toString());
            u.orders[i] = OrderBook::paid(o, now);
            m_ctx.commit();
            m_ctx.log.add(
                QStringLiteral("paid"),
                {{QStringLiteral("uid"), u.uid}, {QStringLiteral("order_id"), o.value(QStringLiteral("id"))}});
            return ApiResult::ok(
                {{QStringLiteral("order_id"), o.value(QStringLiteral("id"))}, {QStringLiteral("uid"), u.uid}});
        }
    }
    return ApiResult::fail(RetCode::Goods, QStringLiteral("没有找到待支付的订单"));
}

QJsonArray StoreService::pendingPayments() const
{
    QJsonArray out;
    const qint64 now = m_ctx.nowEpochMs();
    for (const auto& u : m_ctx.state.users())
        for (const auto& v : u.orders)
            if (OrderBook::payable(v.toObject())) {
                QJsonObject o = v.toObject();
                // Orders of all users end up in one flat list, so each row needs its owner.
                o.insert(QStringLiteral("uid"), u.uid);
                // Whole seconds left, rounded down and never below 0: 90,500 ms left gives 90, and
                // an order past its window gives 0.
                o.insert(QStringLiteral("expires_in"),
                         qMax<qint64>(0,
                                      (o.value(QStringLiteral("create_ms")).toInteger() + OrderBook::kPayWindowMs - now)
                                          / 1000));
                out.append(o);
            }
    return out;
}

bool StoreService::failOverdueOrders()
{
    bool changed = false;
    const qint64 now = m_ctx.nowEpochMs();
    // The call stands left of the || on purpose. The other way round, the first change would
    // short-circuit the rest and later users would keep their overdue orders.
    for (auto& u : m_ctx.state.users())
        changed = OrderBook::failOverdue(u, now) || changed;
    return changed;
}

// Shared by both histories, which differ only in their records and the key of the list. A query
// that does not parse is refused with the parser's own text before any record is looked at.
ApiResult StoreService::page(const QJsonObject& body, const QJsonArray& records, const QString& listKey)
{
    QString error;
    const auto query = HistoryQuery::from(body, &error);
    if (!query)
        return ApiResult::fail(RetCode::BadRequest, error);
    qint64 total = 0;
    const QJsonArray list = query->apply(records, &total);
    return ApiResult::ok({{listKey, list}, {QStringLiteral("total"), total}});
}

ApiResult StoreService::orderhistory(const ApiCall& call)
{
    // Orders pass through publicRows() first, whereas costs are paged as they are stored.
    return page(call.body, OrderBook::publicRows(m_ctx.state.user(call.uid)->orders), QStringLiteral("order_list"));
}

ApiResult StoreService::costhistory(const ApiCall& call)
{
    return page(call.body, m_ctx.state.user(call.uid)->costs, QStringLiteral("cost_list"));
}

ApiResult StoreService::account(const ApiCall& call)
{
    // The query is parsed only to refuse a bad request; the cards below are neither filtered nor
    // paged by it.
    QString error;
    if (!HistoryQuery::from(call.body, &error))
        return ApiResult::fail(RetCode::BadRequest, error);
    const UserRecord& u = *m_ctx.state.user(call.uid);
    // One clock reading serves both the split and the total, so the duration equals the sum over
    // the cards listed as valid.
    const qint64 now = m_ctx.nowEpochMs();
    QJsonArray valid, invalid;
    for (const auto& v : u.cards) {
        const QJsonObject c = v.toObject();
        const qint64 expires = c.value(QStringLiteral("expires_ms")).toInteger();
        // A card with no minutes left counts as invalid too, even before its expiry date.
        const bool ok = UserRecord::cardValid(c, now);
        const QJsonObject card{
            {QStringLiteral("name"), c.value(QStringLiteral("name"))},
            {QStringLiteral("left_duration"), c.value(QStringLiteral("left_duration"))},
            {QStringLiteral("card_period"), c.value(QStringLiteral("card_period"))},
            {QStringLiteral("card_period_desc"),
             QString(QStringLiteral("有效期至")
                     + QDateTime::fromMSecsSinceEpoch(expires).toString(QStringLiteral("yyyy-MM-dd HH:mm")))}};
        (ok ? valid : invalid).append(card);
    }
    return ApiResult::ok({{QStringLiteral("card_list"), valid},
                          {QStringLiteral("invalid_card_list"), invalid},
                          {QStringLiteral("coin"), u.coin},
                          {QStringLiteral("duration"), u.durationMinutes(now)}});
}

ApiResult StoreService::cdkey(const ApiCall& call)
{
    const QString code = call.body.value(QStringLiteral("cdkey")).toString().trimmed();
    if (code.isEmpty())
        return ApiResult::fail(RetCode::Exchange, QStringLiteral("请输入兑换码"));
    const QJsonObject grant = m_ctx.offers.exchangeCode(code);
    // A code kept for one user is unknown to everybody else.
    const qint64 onlyFor = grant.value(QStringLiteral("uid")).toInteger();
    // An unknown code and one kept for somebody else get the same answer, so the reply does not
    // reveal that the code exists.
    if (grant.isEmpty() || (onlyFor != 0 && onlyFor != call.uid))
        return ApiResult::fail(RetCode::Exchange, QStringLiteral("兑换码无效"));
    const bool perUser = grant.value(QStringLiteral("per_user")).toBool();
    // Asked before anything is credited, with the same code, per-user flag and user that
    // markCodeUsed() gets below. The two calls must stay in step for a code to be recognised as
    // used.
    if (m_ctx.state.codeUsed(code, perUser, call.uid))
        return ApiResult::fail(RetCode::Exchange,
                               perUser ? QStringLiteral("您已使用过该兑换码") : QStringLiteral("兑换码已被使用"));
    UserRecord& u = *m_ctx.state.user(call.uid);
    credit(u, grant, grant.value(QStringLiteral("name")).toString(QStringLiteral("兑换时长卡")));
    m_ctx.state.markCodeUsed(code, perUser, u.uid);
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("cdkey_used"),
                  {{QStringLiteral("uid"), u.uid}, {QStringLiteral("code"), code.toUpper()}});
    return ApiResult::ok({{QStringLiteral("coin"), grant.value(QStringLiteral("coin")).toInteger()},
                          {QStringLiteral("minutes"), grant.value(QStringLiteral("minutes")).toInteger()}});
}
