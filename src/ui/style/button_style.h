#pragma once

#include "ui/style/style.h"

#include <QColor>
#include <QString>

// Style sheets of the design's buttons, beside the plain filled one
// (Style::button). Each is for a QPushButton styled on its own.
namespace Style {

// The accent button with white lettering; pressed a little darker, and pale
// while it cannot be pressed. The shape's size is the caller's.
QString accentButton(const ButtonShape& shape);

// A framed button on a quiet fill.
struct OutlineColors {
    QColor text;
    QColor background;
    QColor border;
    // The lettering while it cannot be pressed; invalid keeps `text`.
    QColor disabledText;
};
// `pixelSize` 0 leaves the lettering's size to the button's own font.
QString outlineButton(const OutlineColors& colors, int radius, int pixelSize = 0);

// A picture-only button: no frame, no fill.
QString iconButton();

// A button drawn as a filled rounded area; what it shows is its children's.
QString fillButton(const QColor& fill, int radius);

// A row-wide button holding labels: filled, a second fill under the pointer,
// its own text (if any) on the left.
QString hoverRow(const QColor& fill, const QColor& hover, int radius);

} // namespace Style
