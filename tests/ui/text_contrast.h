#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

// WCAG contrast, for tests that check drawn text can be read on its background.
namespace text_contrast {

inline double relativeLuminance(QColor color)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

inline double contrastRatio(QColor a, QColor b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The box colour beside the text, and the strongest contrast any pixel inside
// the box (border and rounded corners left out) reaches against it.
inline double strongestTextContrast(const QImage& box)
{
    const QColor background = box.pixelColor(4, box.height() / 2);
    double strongest = 1.0;
    for (int y = 3; y < box.height() - 3; ++y)
        for (int x = 3; x < box.width() - 3; ++x)
            strongest = std::max(strongest, contrastRatio(box.pixelColor(x, y), background));
    return strongest;
}

} // namespace text_contrast

using text_contrast::strongestTextContrast;
