#include "core/store/goods_catalogue.h"

#include "core/record/record_read.h"

namespace {

constexpr qint64 coinType = 1;
// Also shown on the coin tab; the service uses it for coin packages of its own.
constexpr qint64 coinTypeAlt = 3;

} // namespace

QString GoodsCatalogue::defaultTip()
{
    return QStringLiteral("全时段、全规格通用, 按使用时长扣除金币");
}

bool GoodsCatalogue::isCoinItem(const QJsonObject& item)
{
    const qint64 type = readInt(item, QStringLiteral("type"), 0);
    return type == coinType || type == coinTypeAlt;
}

GoodsCatalogue GoodsCatalogue::fromBody(const QJsonObject& body)
{
    GoodsCatalogue catalogue;
    // Absent, null or no list at all: no items.
    for (const QJsonValue& value : body.value(QStringLiteral("sku_list")).toArray()) {
        if (isCoinItem(value.toObject()))
            catalogue.m_coinItems.append(value);
        else
            catalogue.m_timeItems.append(value);
    }
    const QJsonValue tips = body.value(QStringLiteral("tips"));
    catalogue.m_tip = tips.isString() && !tips.toString().isEmpty() ? tips.toString() : defaultTip();
    return catalogue;
}
