#include "store_service.h"

#include "history_query.h"
#include "sim_context.h"

#include <QDateTime>

namespace {

const QString kNoTime = QStringLiteral("1970-01-01 08:00:00");
constexpr qint64 kPayWindowMs = 10 * 60 * 1000;

QString timeText(qint64 epochMs)
{
    return QDateTime::fromMSecsSinceEpoch(epochMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QJsonObject publicSku(const QJsonObject &sku)
{
    QJsonObject out;
    for (const char *k : {"id", "type", "name", "desc", "price", "origin_price", "mark"})
        out.insert(QLatin1String(k), sku.value(QLatin1String(k)));
    if (!out.value(QStringLiteral("mark")).isString())
        out.insert(QStringLiteral("mark"), QString());
    return out;
}

} // namespace

StoreService::StoreService(SimContext &ctx)
    : m_ctx(ctx)
{
}

ApiResult StoreService::mall(const ApiCall &)
{
    QJsonArray list;
    for (const auto &v : m_ctx.scenario.mall().value(QStringLiteral("sku_list")).toArray())
        list.append(publicSku(v.toObject()));
    return ApiResult::ok({{QStringLiteral("sku_list"), list},
                          {QStringLiteral("tips"), m_ctx.scenario.mall().value(QStringLiteral("tips")).toString()}});
}

ApiResult StoreService::nativeprepay(const ApiCall &call)
{
    const QJsonObject sku = m_ctx.scenario.sku(call.body.value(QStringLiteral("sale_id")));
    if (sku.isEmpty())
        return ApiResult::fail(RetCode::Goods, QStringLiteral("商品不存在或已下架"));
    UserRecord &u = *m_ctx.state.user(call.uid);
    const qint64 now = SimContext::nowEpochMs();
    const QString id = m_ctx.state.nextOrderId();
    u.orders.prepend(QJsonObject{{QStringLiteral("id"), id},
                                 {QStringLiteral("sale_id"), sku.value(QStringLiteral("id"))},
                                 {QStringLiteral("sale_name"), sku.value(QStringLiteral("name"))},
                                 {QStringLiteral("state"), 1},
                                 {QStringLiteral("pay_type"), QStringLiteral("微信支付")},
                                 {QStringLiteral("price"), sku.value(QStringLiteral("price")).toInteger()},
                                 {QStringLiteral("order_time"), kNoTime},
                                 {QStringLiteral("sale_duration"), kNoTime},
                                 {QStringLiteral("create_ms"), now},
                                 {QStringLiteral("update_time"), timeText(now)}});
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("order_created"), {{QStringLiteral("uid"), u.uid}, {QStringLiteral("order_id"), id}});
    return ApiResult::ok({{QStringLiteral("wx_code_url"), QString(QStringLiteral("weixin://wxpay/bizpayurl?pr=") + id)},
                          {QStringLiteral("order_id"), id}});
}

void StoreService::credit(UserRecord &u, const QJsonObject &grant, const QString &cardName)
{
    u.coin += grant.value(QStringLiteral("coin")).toInteger();
    const qint64 minutes = grant.value(QStringLiteral("minutes")).toInteger();
    if (minutes > 0)
        u.addCard(cardName, minutes, grant.value(QStringLiteral("valid_hours")).toInteger(720), SimContext::nowEpochMs());
}

ApiResult StoreService::pay(const QJsonObject &args)
{
    const QString orderId = args.value(QStringLiteral("order_id")).toString();
    const qint64 uid = args.value(QStringLiteral("uid")).toInteger();
    const qint64 now = SimContext::nowEpochMs();
    for (auto &u : m_ctx.state.users()) {
        if (uid > 0 && u.uid != uid)
            continue;
        for (qsizetype i = 0; i < u.orders.size(); ++i) {
            QJsonObject o = u.orders.at(i).toObject();
            const bool wanted = orderId.isEmpty() ? o.value(QStringLiteral("state")).toInt() == 1
                                                  : o.value(QStringLiteral("id")).toString() == orderId;
            if (!wanted)
                continue;
            if (o.value(QStringLiteral("state")).toInt() != 1)
                return ApiResult::fail(RetCode::Goods, QStringLiteral("订单不是待支付状态"));
            if (now - o.value(QStringLiteral("create_ms")).toInteger() > kPayWindowMs) {
                o.insert(QStringLiteral("state"), 3);
                u.orders[i] = o;
                m_ctx.commit();
                return ApiResult::fail(RetCode::Goods, QStringLiteral("订单已过期"));
            }
            const QJsonObject sku = m_ctx.scenario.sku(o.value(QStringLiteral("sale_id")));
            credit(u, sku, sku.value(QStringLiteral("name")).toString());
            const qint64 hours = sku.value(QStringLiteral("minutes")).toInteger() > 0
                                     ? sku.value(QStringLiteral("valid_hours")).toInteger(720) : 0;
            o.insert(QStringLiteral("state"), 2);
            o.insert(QStringLiteral("order_time"), timeText(now));
            o.insert(QStringLiteral("sale_duration"), hours > 0 ? timeText(now + hours * 3600 * 1000) : kNoTime);
            o.insert(QStringLiteral("update_time"), timeText(now));
            u.orders[i] = o;
            m_ctx.commit();
            m_ctx.log.add(QStringLiteral("paid"), {{QStringLiteral("uid"), u.uid}, {QStringLiteral("order_id"), o.value(QStringLiteral("id"))}});
            return ApiResult::ok({{QStringLiteral("order_id"), o.value(QStringLiteral("id"))}, {QStringLiteral("uid"), u.uid}});
        }
    }
    return ApiResult::fail(RetCode::Goods, QStringLiteral("没有找到待支付的订单"));
}

QJsonArray StoreService::pendingPayments() const
{
    QJsonArray out;
    for (const auto &u : m_ctx.state.users())
        for (const auto &v : u.orders)
            if (v.toObject().value(QStringLiteral("state")).toInt() == 1) {
                QJsonObject o = v.toObject();
                o.insert(QStringLiteral("uid"), u.uid);
                out.append(o);
            }
    return out;
}

ApiResult StoreService::page(const QJsonObject &body, const QJsonArray &records, const QString &listKey)
{
    QString error;
    const auto query = HistoryQuery::from(body, &error);
    if (!query)
        return ApiResult::fail(RetCode::BadRequest, error);
    qint64 total = 0;
    const QJsonArray list = query->apply(records, &total);
    return ApiResult::ok({{listKey, list}, {QStringLiteral("total"), total}});
}

ApiResult StoreService::orderhistory(const ApiCall &call)
{
    return page(call.body, m_ctx.state.user(call.uid)->orders, QStringLiteral("order_list"));
}

ApiResult StoreService::costhistory(const ApiCall &call)
{
    return page(call.body, m_ctx.state.user(call.uid)->costs, QStringLiteral("cost_list"));
}

ApiResult StoreService::account(const ApiCall &call)
{
    QString error;
    if (!HistoryQuery::from(call.body, &error))
        return ApiResult::fail(RetCode::BadRequest, error);
    const UserRecord &u = *m_ctx.state.user(call.uid);
    const qint64 now = SimContext::nowEpochMs();
    QJsonArray valid, invalid;
    for (const auto &v : u.cards) {
        const QJsonObject c = v.toObject();
        const qint64 expires = c.value(QStringLiteral("expires_ms")).toInteger();
        const bool ok = expires > now && c.value(QStringLiteral("left_duration")).toInteger() > 0;
        const QJsonObject card{{QStringLiteral("name"), c.value(QStringLiteral("name"))},
                               {QStringLiteral("left_duration"), c.value(QStringLiteral("left_duration"))},
                               {QStringLiteral("card_period"), c.value(QStringLiteral("card_period"))},
                               {QStringLiteral("card_period_desc"),
                                QString(QStringLiteral("有效期至") + QDateTime::fromMSecsSinceEpoch(expires).toString(QStringLiteral("yyyy-MM-dd HH:mm")))}};
        (ok ? valid : invalid).append(card);
    }
    return ApiResult::ok({{QStringLiteral("card_list"), valid}, {QStringLiteral("invalid_card_list"), invalid},
                          {QStringLiteral("coin"), u.coin}, {QStringLiteral("duration"), u.durationMinutes(now)}});
}

ApiResult StoreService::cdkey(const ApiCall &call)
{
    const QString code = call.body.value(QStringLiteral("cdkey")).toString().trimmed();
    if (code.isEmpty())
        return ApiResult::fail(RetCode::Exchange, QStringLiteral("请输入兑换码"));
    QJsonObject grant;
    for (const auto &v : m_ctx.scenario.exchangeCodes())
        if (v.toObject().value(QStringLiteral("code")).toString().compare(code, Qt::CaseInsensitive) == 0)
            grant = v.toObject();
    if (grant.isEmpty())
        return ApiResult::fail(RetCode::Exchange, QStringLiteral("兑换码无效"));
    if (m_ctx.state.codeUsedBy(code) != 0)
        return ApiResult::fail(RetCode::Exchange, QStringLiteral("兑换码已被使用"));
    UserRecord &u = *m_ctx.state.user(call.uid);
    credit(u, grant, grant.value(QStringLiteral("name")).toString(QStringLiteral("兑换时长卡")));
    m_ctx.state.markCodeUsed(code, u.uid);
    m_ctx.commit();
    m_ctx.log.add(QStringLiteral("cdkey_used"), {{QStringLiteral("uid"), u.uid}, {QStringLiteral("code"), code.toUpper()}});
    return ApiResult::ok({{QStringLiteral("coin"), grant.value(QStringLiteral("coin")).toInteger()},
                          {QStringLiteral("minutes"), grant.value(QStringLiteral("minutes")).toInteger()}});
}
