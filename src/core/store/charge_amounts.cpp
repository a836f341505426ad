/*
 * Reads two amounts in fen from a store item once and formats them on request. With a price of 990
 * and an origin_price of 1990, saving() formats the difference, 1000 fen.
 */
#include "core/store/charge_amounts.h"

#include "core/helpers/amount_text.h"
#include "core/record/record_read.h"

ChargeAmounts::ChargeAmounts(QJsonObject& item)
    : m_price(readIntWriteBack(item, QStringLiteral("price"), 0))
    , m_originPrice(readIntWriteBack(item, QStringLiteral("origin_price"), 0))
{
}

QString ChargeAmounts::amount() const
{
    return fentoyuan(m_price);
}

QString ChargeAmounts::originLine() const
{
    return QStringLiteral("原价 ¥") + fentoyuan(m_originPrice) + QStringLiteral("，已优惠 ");
}

QString ChargeAmounts::saving() const
{
    return QStringLiteral("¥") + fentoyuan(m_originPrice - m_price);
}
