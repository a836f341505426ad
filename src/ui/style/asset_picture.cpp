#include "ui/style/asset_picture.h"

#include <QPixmapCache>

namespace Style {

QPixmap assetPicture(const QString& name, QSize size)
{
    // The same picture at the same size is asked for by every card of a
    // list: decoded and scaled once, shared after that.
    const QString key = QStringLiteral("asset:%1:%2x%3").arg(name).arg(size.width()).arg(size.height());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const QPixmap source(QStringLiteral(":/") + name);
    if (source.isNull())
        return source;
    // The pictures are drawn larger than shown; a smooth scale keeps them crisp.
    picture = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, picture);
    return picture;
}

QPixmap assetPicture(const ThemePicture& name, QSize size)
{
    return name ? assetPicture(*name, size) : QPixmap();
}

} // namespace Style
