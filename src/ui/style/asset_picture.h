#pragma once

#include "core/theme/theme.h"

#include <QPixmap>
#include <QSize>
#include <QString>

namespace Style {

// One of our compiled-in pictures by its documented name ("images/home/tips.png"),
// smoothly scaled to `size`; null for an unknown name or a theme's "none".
QPixmap assetPicture(const QString& name, QSize size);
QPixmap assetPicture(const ThemePicture& name, QSize size);

} // namespace Style
