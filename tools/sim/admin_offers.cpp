/*
 * Hands the operator's changes to the shared offer book and answers with what the book holds
 * afterwards. Each change calls the book first, which returns an error text, and passes that text
 * to changed(), where an empty one means commit, log and reply. describe() reads the same book and
 * adds usage counts from the state.
 */
#include "admin_offers.h"

#include "sim_context.h"

#include <QJsonArray>

AdminOffers::AdminOffers(SimContext& ctx)
    : m_ctx(ctx)
{
}

// Callers build the answer before the error is looked at; on a refusal it is dropped.
ApiResult AdminOffers::changed(const QString& error, const QString& event, const QJsonObject& answer)
{
    if (!error.isEmpty())
        return ApiResult::fail(RetCode::BadRequest, error);
    m_ctx.commit();
    m_ctx.log.add(event, answer);
    return ApiResult::ok(answer);
}

ApiResult AdminOffers::setGift(const QJsonObject& args)
{
    const QString error = m_ctx.offers.setNewUserGift(args);
    const QJsonObject gift = m_ctx.offers.newUserGift();
    // An empty gift object means there is no gift and is reported as null.
    return changed(error, QStringLiteral("operator_gift"),
                   {{QStringLiteral("new_user_gift"), gift.isEmpty() ? QJsonValue() : QJsonValue(gift)}});
}

ApiResult AdminOffers::setMall(const QJsonObject& args)
{
    // With restore set, the scenario's catalogue takes the same path as an operator's, and the
    // other arguments are ignored.
    const QString error = args.value(QStringLiteral("restore")).toBool() ? m_ctx.offers.setMall(m_ctx.scenario.mall())
                                                                         : m_ctx.offers.setMall(args);
    const QJsonObject mall = m_ctx.offers.mall();
    return changed(error, QStringLiteral("operator_mall"),
                   {{QStringLiteral("items"), mall.value(QStringLiteral("sku_list")).toArray().size()}});
}

ApiResult AdminOffers::addExchangeCode(const QJsonObject& args)
{
    const qint64 uid = args.value(QStringLiteral("uid")).toInteger();
    // Only a uid that is present is checked, so a code can be made without one.
    if (args.contains(QStringLiteral("uid")) && !m_ctx.state.user(uid))
        return ApiResult::fail(RetCode::BadRequest, QStringLiteral("uid must name a user"));
    QJsonObject added;
    const QString error = m_ctx.offers.addExchangeCode(args, &added);
    return changed(error, QStringLiteral("operator_cdkey"), {{QStringLiteral("exchange_code"), added}});
}

QJsonObject AdminOffers::describe() const
{
    QJsonArray codes;
    for (const auto& v : m_ctx.offers.exchangeCodes()) {
        QJsonObject c = v.toObject();
        // The count goes into a copy, so the book's own entry stays unchanged.
        c.insert(QStringLiteral("used"), m_ctx.state.codeUses(c.value(QStringLiteral("code")).toString()));
        codes.append(c);
    }
    const QJsonObject gift = m_ctx.offers.newUserGift();
    return QJsonObject{{QStringLiteral("new_user_gift"), gift.isEmpty() ? QJsonValue() : QJsonValue(gift)},
                       {QStringLiteral("mall"), m_ctx.offers.mall()},
                       {QStringLiteral("exchange_codes"), codes}};
}
