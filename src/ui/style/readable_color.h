#pragma once

#include <QColor>

// Lettering that must stay readable on a known background, whatever a skin's
// table says for it.
namespace Style {

// WCAG contrast of two opaque colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);

// `color` laid over `background`: its alpha blended in, opaque.
QColor laidOver(const QColor& color, const QColor& background);

// `text` laid over `background` (its alpha blended in), as an opaque colour;
// where that reads below `minimum`:1 it is moved towards white or black,
// whichever the background lets read better, just far enough.
QColor readableOn(const QColor& text, const QColor& background, double minimum = 4.5);

} // namespace Style
