#pragma once

#include "envelope.h"

#include <QJsonObject>

struct SimContext;

// The operator's changes to what the service offers (see OfferBook):
//   POST /sim/gift   {"sale_type","sale_value","sale_period"?,"prize_name"?}
//                    or {"none":true}: the new-user gift
//   POST /sim/mall   {"sku_list","tips"?} or {"restore":true}: the catalogue
//   POST /sim/cdkey  {"code"?,"coin"?,"minutes"?,"valid_hours"?,"name"?,
//                     "per_user"?,"uid"?}: a new exchange code
class AdminOffers {
public:
    explicit AdminOffers(SimContext& ctx);

    ApiResult setGift(const QJsonObject& args);
    ApiResult setMall(const QJsonObject& args);
    ApiResult addExchangeCode(const QJsonObject& args);
    // For /sim/state: the gift (null for none), the catalogue, and the
    // exchange codes with how often each was used.
    QJsonObject describe() const;

private:
    ApiResult changed(const QString& error, const QString& event, const QJsonObject& answer);
    SimContext& m_ctx;
};
