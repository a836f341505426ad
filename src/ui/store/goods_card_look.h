#pragma once

#include <QColor>

// The colours of the store's cards in the current skin, worked out once by the
// page when the theme changes and handed to every card.
struct GoodsCardLook {
    QColor card;
    QColor title;
    QColor muted;
    QColor price;
};
