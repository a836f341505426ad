#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// What one store card shows, prepared from its catalogue item: the texts, the
// price texts and the badge with its width. The whole item goes with it to
// the payment page.
class GoodsCard {
public:
    static constexpr int badgeHeight = 20;

    // Prepares the cards of one tab in the items' order. An item without
    // `mark`, or whose `price` or `origin_price` is no integer, ends the list
    // there: `error` says why, and the cards before it are kept.
    static QList<GoodsCard> prepare(const QJsonArray& items, QString& error);

    // 0 for no mark; 40 up to two characters, then 11 more for each.
    static int badgeWidth(const QString& mark);
    // "¥" and the amount in yuan: 990 -> "¥9.9".
    static QString priceText(qint64 fen);

    const QJsonObject& item() const { return m_item; }
    const QString& name() const { return m_name; }
    const QString& desc() const { return m_desc; }
    qint64 price() const { return m_price; }
    qint64 originPrice() const { return m_originPrice; }
    const QString& mark() const { return m_mark; }
    bool hasBadge() const { return !m_mark.isEmpty(); }

private:
    QJsonObject m_item;
    QString m_name;
    QString m_desc;
    qint64 m_price = 0;
    qint64 m_originPrice = 0;
    QString m_mark;
};
