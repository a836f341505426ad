#pragma once

#include <QLabel>

// The badge at a store card's top-left corner: the item's `mark` in one line
// of 12 px white bold lettering on red, 20 high and as wide as the mark's
// length asks (see GoodsCard::badgeWidth). An empty mark shows no badge.
class MarkBadge : public QLabel {
    Q_OBJECT
public:
    MarkBadge(QWidget* card, const QString& mark);

    // The badge's fill, for the sheet of the grid that holds the cards (the
    // same in both skins).
    static QString gridStyle();
};
