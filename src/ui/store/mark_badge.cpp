/*
 * Sets up the corner label of a store card once, with lettering and size fixed here and the
 * colours left to the grid's sheet, which finds the label by its object name.
 */
#include "ui/store/mark_badge.h"

#include "core/store/goods_card.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/surface_style.h"

MarkBadge::MarkBadge(QWidget* card, const QString& mark)
    : QLabel(mark, card)
{
    setObjectName(QStringLiteral("markBadge"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    QFont lettering = font();
    lettering.setPixelSize(12);
    lettering.setBold(true);
    setFont(lettering);
    setFixedSize(GoodsCard::badgeWidth(mark), GoodsCard::badgeHeight);
    move(0, 0);
    // An explicit hide lasts when the card is shown later, so an empty mark leaves nothing in the
    // corner.
    setVisible(!mark.isEmpty());
}

QString MarkBadge::gridStyle()
{
    // The design's badge red in both skins; white reads on it at 5:1.
    return Style::named(QStringLiteral("markBadge"), Style::chip(StyleColors::storeRed, Qt::white));
}
