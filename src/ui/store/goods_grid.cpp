/*
 * Deletes, adopts and positions the cards itself, without a QLayout: setCards and resizeEvent both
 * end in placeCards, and heightForWidth uses the same cardSize, so the height reported to a parent
 * layout fits the rows placed.
 */
#include "ui/store/goods_grid.h"

#include <QResizeEvent>

#include <cmath>

GoodsGrid::GoodsGrid(QWidget* parent, int perRow, double aspectRatio)
    : QWidget(parent)
    , m_perRow(perRow)
    , m_aspectRatio(aspectRatio)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void GoodsGrid::setCards(const QList<QWidget*>& cards)
{
    // The old cards are deleted at once, so the new list must not contain any of them.
    qDeleteAll(m_cards);
    m_cards = cards;
    for (QWidget* card : m_cards) {
        // A card made inside the grid is not moved again: a move re-styles
        // its whole subtree.
        if (card->parentWidget() != this)
            card->setParent(this);
        card->show();
    }
    placeCards();
    updateGeometry();
}

QSize GoodsGrid::cardSize(int width) const
{
    // The gaps come off before the division: at 800 wide with 4 per row, (800 - 48) / 4 = 188, and
    // an aspect ratio of 1.05 gives 179 high. A grid narrower than its gaps gets width 0, not a
    // negative one.
    const int cardWidth = std::max(0, (width - (m_perRow - 1) * gap) / m_perRow);
    return {cardWidth, int(std::lround(cardWidth / m_aspectRatio))};
}

int GoodsGrid::heightForWidth(int width) const
{
    // Rounds up: 5 cards at 4 per row give (5 + 3) / 4 = 2 rows.
    const int rows = int((m_cards.size() + m_perRow - 1) / m_perRow);
    if (rows == 0)
        return 0;
    return rows * cardSize(width).height() + (rows - 1) * gap;
}

QSize GoodsGrid::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 800;
    return {width, heightForWidth(width)};
}

void GoodsGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

void GoodsGrid::placeCards()
{
    const QSize size = cardSize(width());
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / m_perRow;
        const int column = i % m_perRow;
        m_cards[i]->setGeometry(column * (size.width() + gap), row * (size.height() + gap), size.width(),
                                size.height());
    }
}
