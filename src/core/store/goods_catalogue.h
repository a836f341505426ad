#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The store's catalogue as one get_mall answer gives it: the coin packages
// (type 1 or 3) and the time cards (every other type), each in the answer's
// order, and the tip line of the coin tab.
class GoodsCatalogue {
public:
    // The tip when the answer names none.
    static QString defaultTip();
    // A coin package: shown on the coin tab.
    static bool isCoinItem(const QJsonObject& item);

    // An empty body (a failed call) gives no items and the default tip.
    static GoodsCatalogue fromBody(const QJsonObject& body);

    const QJsonArray& coinItems() const { return m_coinItems; }
    const QJsonArray& timeItems() const { return m_timeItems; }
    const QString& tip() const { return m_tip; }

private:
    QJsonArray m_coinItems;
    QJsonArray m_timeItems;
    QString m_tip;
};
