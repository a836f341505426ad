#pragma once

#include <QList>
#include <QWidget>

// The cards of one store tab in rows of a fixed count, every card as wide as
// the row allows and as high as its aspect ratio (width over height) asks.
class GoodsGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 16;

    GoodsGrid(QWidget* parent, int perRow, double aspectRatio);

    // Replaces the cards (the old ones are deleted); they become children.
    void setCards(const QList<QWidget*>& cards);
    const QList<QWidget*>& cards() const { return m_cards; }

    // The size of one card at the grid's width `width`.
    QSize cardSize(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCards();

    int m_perRow;
    double m_aspectRatio;
    QList<QWidget*> m_cards;
};
