#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

struct UserRecord;

// Recharge orders: made waiting for payment (state 1) by nativeprepay, paid
// through the operator (2), or failed once the payment window has passed on
// the simulated calendar (3). `create_ms`, `sale_id` and `grant` (what the
// item gave when it was ordered) are the service's own and never reach the
// client. Rows the operator adds to a history have no `create_ms`: they
// show as given and are never paid or failed.
class OrderBook {
public:
    static constexpr qint64 kPayWindowMs = 10 * 60 * 1000;
    static constexpr int kWaiting = 1;
    static constexpr int kPaid = 2;
    static constexpr int kFailed = 3;

    static QString noTime() { return QStringLiteral("1970-01-01 08:00:00"); }
    static QJsonObject make(const QString& id, const QJsonObject& sku, qint64 createdEpochMs);
    // What a catalogue item gives: {coin, minutes, valid_hours}.
    static QJsonObject grantFrom(const QJsonObject& sku);
    static QJsonObject grantOf(const QJsonObject& order) { return order.value(QStringLiteral("grant")).toObject(); }
    static QJsonObject paid(QJsonObject order, qint64 nowEpochMs);
    static QJsonObject failed(QJsonObject order, qint64 nowEpochMs);
    // A real order still waiting for its payment.
    static bool payable(const QJsonObject& order);
    static bool overdue(const QJsonObject& order, qint64 nowEpochMs);
    // Fails every waiting order past its window; returns whether any changed.
    static bool failOverdue(UserRecord& user, qint64 nowEpochMs);
    // The rows as the client sees them.
    static QJsonArray publicRows(const QJsonArray& orders);
};
