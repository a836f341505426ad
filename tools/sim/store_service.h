#pragma once

#include "api_call.h"
#include "envelope.h"

#include <QJsonArray>

struct SimContext;
struct UserRecord;

// Catalogue, orders and payment (a payment is simulated through /sim/pay or
// the operator page), account histories and exchange codes (single use in
// all, or once per user with "per_user").
class StoreService {
public:
    explicit StoreService(SimContext& ctx);

    ApiResult mall(const ApiCall& call);
    ApiResult nativeprepay(const ApiCall& call);
    ApiResult orderhistory(const ApiCall& call);
    ApiResult costhistory(const ApiCall& call);
    ApiResult account(const ApiCall& call);
    ApiResult cdkey(const ApiCall& call);

    // args: {"order_id"} or {"uid"} (that user's newest waiting order).
    ApiResult pay(const QJsonObject& args);
    QJsonArray pendingPayments() const;
    // Waiting orders past the payment window fail; returns whether any did.
    bool failOverdueOrders();

private:
    static ApiResult page(const QJsonObject& body, const QJsonArray& records, const QString& listKey);
    void credit(UserRecord& u, const QJsonObject& grant, const QString& cardName);

    SimContext& m_ctx;
};
