#pragma once

#include "core/store/goods_card.h"
#include "ui/store/goods_card_look.h"

#include <QWidget>

class QLabel;
class QPushButton;

// A coin package on the store's coin tab: the coin picture, the name and a
// price button with the price and the list price struck through. Only the
// price button buys.
class CoinCard : public QWidget {
    Q_OBJECT
public:
    // Width over height in the grid.
    static constexpr double aspectRatio = 1.05;
    static constexpr int perRow = 4;

    CoinCard(QWidget* parent, const GoodsCard& card);

    void setLook(const GoodsCardLook& look);
    // The texts' and the price button's style for the grid that holds the
    // cards: one sheet parsed once, rather than five for every card.
    static QString gridStyle(const GoodsCardLook& look);
    QPushButton* priceButton() const { return m_price; }
    const GoodsCard& card() const { return m_card; }

Q_SIGNALS:
    void purchaseRequested(const QJsonObject& item);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GoodsCard m_card;
    QColor m_fill;
    QLabel* m_name = nullptr;
    QPushButton* m_price = nullptr;
    QLabel* m_priceText = nullptr;
    QLabel* m_originText = nullptr;
};
