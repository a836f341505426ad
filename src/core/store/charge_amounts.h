#pragma once

#include <QJsonObject>
#include <QString>

// The amounts the payment page shows for a store item: the price, and the
// list price with what the user saves.
class ChargeAmounts {
public:
    // Reads `price` and `origin_price`; a missing one counts as 0 and is
    // written into the item as 0.
    explicit ChargeAmounts(QJsonObject& item);

    qint64 price() const { return m_price; }
    qint64 originPrice() const { return m_originPrice; }

    // The price in yuan, after the red "¥": 990 -> "9.9".
    QString amount() const;
    // The grey start of the discount line: "原价 ¥19.9，已优惠 ".
    QString originLine() const;
    // Its red end: "¥" and the list price less the price.
    QString saving() const;

private:
    qint64 m_price = 0;
    qint64 m_originPrice = 0;
};
