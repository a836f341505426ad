#include "ui/style/asset_picture.h"

namespace Style {

QPixmap assetPicture(const QString& name, QSize size)
{
    const QPixmap source(QStringLiteral(":/") + name);
    if (source.isNull())
        return source;
    // The pictures are drawn larger than shown; a smooth scale keeps them crisp.
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap assetPicture(const ThemePicture& name, QSize size)
{
    return name ? assetPicture(*name, size) : QPixmap();
}

} // namespace Style
