/*
 * Measures how well one colour reads on another and shifts a text colour until it reads well
 * enough. readableOn first flattens both colours to opaque ones, since luminance ignores alpha,
 * then tries small steps towards white or black.
 */
#include "ui/style/readable_color.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns an sRGB channel from 0 to 1 into linear light, with a straight line for the darkest
// values.
double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color)
{
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

QColor mix(const QColor& from, const QColor& to, double share)
{
    // No alpha is passed on, so the result is opaque; share 0 gives `from` and 1 gives `to`.
    const auto part = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(float(part(from.redF(), to.redF())), float(part(from.greenF(), to.greenF())),
                            float(part(from.blueF(), to.blueF())));
}

} // namespace

namespace Style {

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Adding 0.05 avoids a division by zero on black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor laidOver(const QColor& color, const QColor& background)
{
    return mix(mix(background, background, 0), color, color.alphaF());
}

QColor readableOn(const QColor& text, const QColor& background, double minimum)
{
    const QColor opaqueBackground = mix(background, background, 0);
    const QColor laid = laidOver(text, opaqueBackground);
    if (contrastRatio(laid, opaqueBackground) >= minimum)
        return laid;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor target = contrastRatio(white, opaqueBackground) >= contrastRatio(black, opaqueBackground) ? white
                                                                                                           : black;
    constexpr int steps = 50;
    // Steps of 2 % run up to 98 %; the full target is returned below, even where it misses
    // `minimum`.
    for (int step = 1; step < steps; ++step) {
        const QColor moved = mix(laid, target, double(step) / steps);
        if (contrastRatio(moved, opaqueBackground) >= minimum)
            return moved;
    }
    return target;
}

} // namespace Style
