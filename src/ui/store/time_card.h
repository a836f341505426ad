#pragma once

#include "core/store/goods_card.h"
#include "ui/store/goods_card_look.h"

#include <QAbstractButton>

class ElidedLabel;
class QLabel;

// A time card on the store's time-card tab: the name beside the buy picture,
// the description, then the price in large type and the list price struck
// through. The whole card buys.
class TimeCard : public QAbstractButton {
    Q_OBJECT
public:
    // Width over height in the grid: 250 / 148.
    static constexpr double aspectRatio = 250.0 / 148.0;
    static constexpr int perRow = 3;

    TimeCard(QWidget* parent, const GoodsCard& card);

    void setLook(const GoodsCardLook& look);
    // The texts' style for the grid that holds the cards: one sheet parsed
    // once, rather than five for every card.
    static QString gridStyle(const GoodsCardLook& look);
    const GoodsCard& card() const { return m_card; }

Q_SIGNALS:
    void purchaseRequested(const QJsonObject& item);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GoodsCard m_card;
    QColor m_fill;
    ElidedLabel* m_name = nullptr;
    ElidedLabel* m_desc = nullptr;
    QLabel* m_yuanSign = nullptr;
    QLabel* m_price = nullptr;
    QLabel* m_origin = nullptr;
};
