#pragma once

#include <QColor>
#include <QString>

// Style sheets of filled areas that are not controls: boxes, chips, badges,
// the toast and the code tiles.
namespace Style {

// Lettering in `color` on no background, its size left to the font.
QString textColor(const QColor& color);
// A plain fill over the whole widget, corners rounded by `radius`.
QString roundFill(const QColor& fill, int radius = 0);
// A box named `objectName` on a rounded fill; its children keep their own look.
QString namedBox(const QString& objectName, const QColor& fill, int radius);
// A box named `objectName` with no fill and a one-pixel rule along its top.
QString topRule(const QString& objectName, const QColor& rule);
// A small label on a tinted fill (the billing chips).
QString chip(const QColor& fill, const QColor& text);
// A label in a card's top right corner: the outer corner follows the card's
// `cardRadius`, the inner one is rounded.
QString cornerBadge(const QColor& fill, const QColor& text, int cardRadius);
// The toast label named `objectName`: white box, thin frame, 14 px lettering.
QString toast(const QString& objectName, const QColor& box, const QColor& text, const QColor& frame);
// One digit tile of an invitation code.
QString digitTile();

} // namespace Style
